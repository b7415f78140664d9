; The key poll through the pointer at $FFDC, with the program's own hook at $42A9
; counting the calls: polls until a key comes, with B and X to keep.

        include "probe.inc"
HOOKS   equ     MORE            ; calls of the hook, stopping at 255
ROWS    equ     MORE+1          ; the row copy of column 1 when the key came

        org     $4346
start:  SCRIBBLE $A5
        clr     HOOKS
        ldaa    #$7E            ; JMP hook
        staa    $42A9
        ldx     #hook
        stx     $42AA
poll:   ldab    #$5A
        ldx     $FFDC
        jsr     0,x
        beq     poll
        SAVEREGS
        ldaa    $4232
        staa    ROWS
        FINISH

hook:   inc     HOOKS
        bne     .back
        dec     HOOKS
.back:  rts
