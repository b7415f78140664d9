; A ROM whose cassette routines sit where the fast-load traps expect them: the block
; reader calls $FF4E, clears A at $FEC4, syncs in the 7-byte loop $FEC5-$FECB, reads
; type, length, data and checksum through the byte reader at $FF14 and returns at $FF13
; (carry set on a checksum error). The main program loads two files, each to its own
; load address; $4180 ends as the number of files loaded, or $EE after a bad block.
        processor 6803
P2      equ     $03
COUNTER equ     $09
TAPEIN  equ     $10
t0      equ     $80
btype   equ     $82
blen    equ     $83
bcount  equ     $84
dest    equ     $85
namebuf equ     $4100
status  equ     $4180
FILES   equ     2

        org     $E000
start:  lds     #$4FFF
        clr     status
file:   ldx     #namebuf
        jsr     readblk
        bcs     bad
        ldx     namebuf+13
loop:   jsr     readblk
        bcs     bad
        ldaa    btype
        cmpa    #$FF
        bne     loop
        inc     status
        ldaa    status
        cmpa    #FILES
        bne     file
idle:   bra     idle
bad:    ldaa    #$EE
        staa    status
        bra     idle

        org     $FEC1
readblk: jsr    $FF4E
        clra                    ; $FEC4
sync:   bsr     bitin           ; $FEC5
        rora
        cmpa    #$3C
        bne     sync            ; $FECA-$FECB
        jsr     $FF14           ; $FECC: type
        staa    btype
        tab
        jsr     $FF14           ; length
        staa    blen
        aba
        tab
        ldaa    blen
        beq     bchk
        staa    bcount
bdata:  jsr     $FF14
        staa    0,x
        inx
        aba
        tab
        dec     bcount
        bne     bdata
bchk:   jsr     $FF14           ; checksum
        cba
        beq     bok
        sec
        bra     bret
bok:    clc
bret:   repeat  $FF13 - *
        nop
        repend
        rts                     ; $FF13

        org     $FF14
readbyte: pshb
        ldab    #8
rbit:   bsr     bitin
        rora
        decb
        bne     rbit
        pulb
        repeat  $FF21 - *
        nop
        repend
        rts                     ; $FF21

        include "bitin.inc"
        repeat  $FF4E - *
        nop
        repend
findldr: rts                    ; $FF4E: the leader is found by the sync loop

        org     $FFFE
        dc.w    start
