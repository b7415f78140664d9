; The serial printer: 600 baud on Port 2 bit 0, a start bit, eight data bits (least
; significant first) and two stop bits; the line rests at 1. The printer is ready while
; Port 2 bit 2 reads low.

PRBIT           equ     1491    ; cycles a bit at 600 baud

; Prints A on the printer, with A, B and X on the stack (popped on the way out); counts
; the column for "," zones.
prputch: SUBROUTINE
        cmpa    #13
        bne     .notcr
        clr     PRCOL           ; (and no count below)
.notcr: cmpa    #$20
        blo     .send
        inc     PRCOL
.send:  bsr     prbyte
        jmp     scrdone         ; pops A, B and X

; Sends A; ?IO ERROR when the printer is not ready within about a second.
prbyte: SUBROUTINE
        psha
        ldx     #0
.ready: ldaa    P2DATA
        bita    #$04
        beq     .go
        dex
        bne     .ready
        jmp     ioerr
.go:    ldd     FRC
        std     LASTOUT
        ldab    #1              ; the second stop bit (or the rest level)
        stab    P2DATA
        pula
        ldx     #10             ; a start bit, eight data bits, a stop bit
        clc                     ; the start bit
.next:  psha
        ldab    #0              ; B = the bit (LDAB keeps the carry)
        rolb
        pshb                    ; written one bit time after the last write
        bsr     .wait
        ldd     LASTOUT
        addd    #PRBIT
        std     LASTOUT
        pulb
        stab    P2DATA
        pula
        sec                     ; the stop bits follow the data
        rora
        dex
        bne     .next
.wait:  ldd     FRC             ; the stop bit lasts a whole bit
        subd    LASTOUT
        subd    #PRBIT
        bcs     .wait
        rts
