; A ROM for the debugger runs: a short counted loop that stores into RAM, a subroutine
; call, then an endless loop at `done` (not a branch to itself, which the processor
; passes in one go).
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
done:   nop                     ; e011
        bra     done            ; e012
sub:    ldab    #$55            ; e014
        rts                     ; e016
        org     $FFFE
        dc.w    start
