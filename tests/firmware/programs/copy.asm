; The copy routine ($F7AD): a table of its own, then the ROM's table at $F7CF.

        include "probe.inc"
DEST    equ     MORE            ; 4 bytes copied from the program's table
DEST2   equ     MORE+8          ; 1 byte from the ROM's table
D2      equ     MORE+12         ; D after the second copy (2 bytes)

        org     $4346
start:  SCRIBBLE $00
        ldx     #table
        ldd     #DEST
        jsr     $F7AD
        SAVEREGS
        ldx     #$F7CF
        ldd     #DEST2
        jsr     $F7AD
        std     D2
        FINISH

table:  dc.b    4, "COPY"
