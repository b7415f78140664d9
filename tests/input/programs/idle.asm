; A ROM that never reads the keyboard: typed text can never be taken.
        processor 6803
        org     $E000
start:  bra     start
        org     $FFFE
        dc.w    start
