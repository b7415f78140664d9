; A small program whose dasm listing and opsift listing the debugger's listing window reads.
        processor 6803
SCREEN  equ     $4000

        org     $4C00
start   ldaa    #$2A            ; $4C00
        ldx     #SCREEN         ; $4C02
loop    staa    0,x             ; $4C05
        inx                     ; $4C07
        cpx     #SCREEN+16      ; $4C08
        bne     loop            ; $4C0B
        jsr     done            ; $4C0D
        bra     start           ; $4C10
done    rts                     ; $4C12
