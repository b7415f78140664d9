; A ROM that clicks the speaker twice at known cycles: on at cycle 5, off at cycle 6012.
        processor 6803
        org     $E000
start:  lds     #$4FFF          ; 3 cycles
        ldaa    #$80            ; 2
        staa    $BFFF           ; 4, speaker on after 5 cycles
        ldx     #1000           ; 3
wait:   dex                     ; 3
        bne     wait            ; 3
        clr     $BFFF           ; 6, speaker off after 5 + 4 + 3 + 6000 cycles
idle:   bra     idle
        org     $FFFE
        dc.w    start
