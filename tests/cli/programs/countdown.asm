; A ROM for the debugger runs: a short counted loop that stores into RAM, a subroutine
; call, then a loop on itself at `done`.
        processor 6803
        org     $E000
start:  lds     #$4FFF          ; e000
        ldaa    #3              ; e003
        ldx     #$4000          ; e005
loop:   staa    0,x             ; e008
        inx                     ; e00a
        deca                    ; e00b
        bne     loop            ; e00c
        jsr     sub             ; e00e
done:   bra     done            ; e011
sub:    ldab    #$55            ; e013
        rts                     ; e015
        org     $FFFE
        dc.w    start
