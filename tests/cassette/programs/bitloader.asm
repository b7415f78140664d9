; A tape loader in the manner of a real ROM, away from the fast-load trap addresses: it
; times each high half of the cassette wave with the free-running counter, syncs on $3C,
; and reads one file block by block to the namefile's load address. $4180 ends as 1 when
; every checksum matched, $EE when one did not.
        processor 6803
P2      equ     $03
COUNTER equ     $09
TAPEIN  equ     $10
namebuf equ     $4100
sum     equ     $4110
type    equ     $4111
len     equ     $4112
t0      equ     $4113
dest    equ     $4115
status  equ     $4180

        org     $E000
start:  lds     #$4FFF
        clr     status
        bsr     loadfile
        bcs     bad
        ldaa    #1
        staa    status
idle:   bra     idle
bad:    ldaa    #$EE
        staa    status
        bra     idle

        include "loadfile.inc"
        include "bitin.inc"

        org     $FFFE
        dc.w    start
