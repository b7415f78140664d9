; A ROM that prints a short text at 600 baud on Port 2 bit 0: a start bit 0, eight data
; bits least significant first, two stop bits 1, about 1491 cycles a bit, timed against
; the free-running counter. The byte $FE in the text pauses for about 1.8 s (the printer
; file is closed meanwhile) and starts again with a resting 1.

        processor 6803

P2DDR   equ     $01
P2DATA  equ     $03
COUNTER equ     $09
NEXT    equ     $4300
BYTE    equ     $4304
BITS    equ     $4305
PAUSE   equ     $FE
BITTIME equ     1491

        org     $E000
start:  sei
        lds     #$4FFF
        ldaa    #1
        staa    P2DDR
        jsr     rest
        ldx     #text
next:   ldaa    0,x
        beq     done
        cmpa    #PAUSE
        bne     char
        jsr     pause
        jsr     rest
        bra     step
char:   jsr     sendchar
step:   inx
        bra     next
done:   bra     done

; The line at rest: a write of 1, and the bit clock restarted from it.
rest:   ldaa    #1
        staa    P2DATA
        ldd     COUNTER
        std     NEXT
        rts

; About 1.8 s without a write.
pause:  ldab    #4
pslow:  pshx
        ldx     #0
psfast: dex
        bne     psfast
        pulx
        decb
        bne     pslow
        rts

; A = the character. Keeps X.
sendchar:
        staa    BYTE
        clrb
        jsr     bit
        ldaa    #8
        staa    BITS
scloop: clrb
        lsr     BYTE
        bcc     scsend
        incb
scsend: jsr     bit
        dec     BITS
        bne     scloop
        ldab    #1
        jsr     bit
        ldab    #1
        jsr     bit
        rts

; Writes B to Port 2 one bit time after the last write.
bit:    pshb
        ldd     NEXT
        addd    #BITTIME
        std     NEXT
btwait: ldd     NEXT
        subd    COUNTER
        bpl     btwait
        pulb
        stab    P2DATA
        rts

text:   dc.b    "X", 9, "Y", 13, 9
        repeat  130
        dc.b    "*"
        repend
        dc.b    13, PAUSE, "END", 13, 0

        org     $FFFE
        dc.w    start
