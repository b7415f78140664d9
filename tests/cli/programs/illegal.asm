; A ROM that runs into an opcode the 6803 lacks (XGDX of the 6303), then into one of the
; opcodes that halt the processor.
        processor 6803
        org     $E000
start:  ldaa    #1              ; e000
        dc.b    $18             ; e002 xgdx
        dc.b    $4E             ; e003 halts
        org     $FFFE
        dc.w    start
