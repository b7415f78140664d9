; A ROM-style keyboard poll with no key down, over and over: each column selected in
; turn on Port 1 with the rows read at $BFFF after it, SHIFT and BREAK read through
; Port 2, a call through a RAM vector (where a ROM lets programs hook in) and a short
; delay. Assembled at $4000 for the standard memory map.

        processor 6803

P1DDR   equ     $00
P1DATA  equ     $02
P2DATA  equ     $03
ROWS    equ     $BFFF
VECTOR  equ     $4200           ; the RAM vector: the hook's address

        org     $4000
start:  sei
        lds     #$4FFF
        ldx     #hook
        stx     VECTOR
        ldaa    #$FF
        staa    P1DDR           ; every Port 1 line drives a column
poll:   ldab    #$FE            ; column 0 low
column: stab    P1DATA
        ldaa    ROWS
        anda    #$3F
        cmpa    #$3F
        bne     poll            ; a key: start again (never taken here)
        sec
        rolb                    ; the next column; carry clear after the eighth
        bcs     column
        ldaa    P2DATA          ; SHIFT
        ldab    #$FB
        stab    P1DATA
        ldaa    P2DATA          ; BREAK
        ldx     VECTOR
        jsr     0,x
        ldaa    #12
delay:  deca
        bne     delay
        bra     poll
hook:   rts
