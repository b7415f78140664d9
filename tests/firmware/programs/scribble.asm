; A program that uses the whole direct page as scratch and ends with RTS.

        include "probe.inc"

        org     $4800
start:  SCRIBBLE $FF
        rts
