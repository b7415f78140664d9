; A ROM that puts normal, inverse and semigraphic codes on the first screen row.
        processor 6803
        org     $E000
start:  ldx     #$4000
        ldaa    #$60            ; clear the screen to blanks
clear:  staa    0,x
        inx
        cpx     #$4200
        bne     clear
        ldd     #$4849          ; "HI"
        std     $4000
        ldd     #$0809          ; inverse "hi"
        std     $4002
        ldd     #$8F80          ; a lit block, an unlit block
        std     $4004
idle:   bra     idle
        org     $FFFE
        dc.w    start
