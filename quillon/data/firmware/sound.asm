; SOUND pitch, duration: a square wave on the speaker (bit 7 of the latch).

TICK            equ     44745   ; one duration unit: 1/20 second of processor cycles

; SOUND pitch (1-255, higher is higher), duration (1-255 twentieths of a second).
sound:  SUBROUTINE
        jsr     getbyte
        tstb
        beq     .bad
        pshb
        jsr     expectcomma
        jsr     getbyte
        tstb
        beq     .bad
        stab    BLKCNT          ; units left
        pulb
        negb                    ; half period: 256 - pitch delay loops
        clra
        std     T1
.unit:  ldd     FRC
        std     T2
.wave:  ldaa    LATCHV
        eora    #$80
        staa    LATCHV
        staa    LATCH
        ldx     T1
.delay: dex
        bne     .delay
        ldd     FRC
        subd    T2
        subd    #TICK
        bcs     .wave
        jsr     pollkeys        ; BREAK ends the sound
        dec     BLKCNT
        bne     .unit
        rts
.bad:   jmp     fcerr
