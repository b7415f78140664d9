; A typical game, as MC-10 games are written: its own timer handler in the output
; compare slot at $4206, its variables in the direct page, a cleared screen, points
; plotted, text printed and keys polled through the ROM, a tone, and back to BASIC
; through $F7AA. The screen ends as: "GAME", the key, "T" when the timer ticked; a
; diagonal of points on rows 10-13; then BASIC's "OK".

        processor 6803

FRC     equ     $09
TCSR    equ     $08
OCRH    equ     $0B
EOCI    equ     $08
PERIOD  equ     4000

TICKS   equ     $80             ; the game's variables
POINT   equ     $81

        org     $4346
start:  sei
        ldaa    #$7E            ; JMP tick in the output compare slot
        staa    $4206
        ldx     #tick
        stx     $4207
        clr     TICKS
        ldaa    TCSR
        ldd     FRC
        addd    #PERIOD
        std     OCRH
        ldaa    #EOCI
        staa    TCSR
        cli
        jsr     $FBD4           ; clear the screen
        ldaa    #$10            ; colour 2
        staa    $82
        clr     POINT
plot:   ldaa    POINT           ; (2i, 20 + i)
        asla
        ldab    POINT
        addb    #20
        bsr     locate
        jsr     $FB44
        inc     POINT
        ldaa    POINT
        cmpa    #8
        bne     plot
        ldx     #title
        bsr     print
wait:   ldx     $FFDC           ; poll keys until one comes
        jsr     0,x
        beq     wait
        ldx     $FFDE
        jsr     0,x
        ldaa    #100            ; a tone
        ldab    #3
        jsr     $FFAB
        sei
        tst     TICKS
        beq     back
        ldaa    #'T
        ldx     $FFDE
        jsr     0,x
back:   jmp     $F7AA

locate: psha
        jmp     $FB7C

print:  ldaa    0,x
        beq     .done
        pshx
        ldx     $FFDE
        jsr     0,x
        pulx
        inx
        bra     print
.done:  rts

tick:   ldaa    TCSR
        ldd     OCRH
        addd    #PERIOD
        std     OCRH
        inc     TICKS
        bne     .out
        dec     TICKS
.out:   rti

title:  dc.b    "GAME ", 0
