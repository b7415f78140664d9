; Character output through the pointer at $FFDE, with the program's own hook at $4288
; counting the calls: the codes of each kind from row 8 on, a scroll from the last
; cell, and a character for another device that shows nowhere.

        include "probe.inc"
HOOKS   equ     MORE
CURSOR1 equ     MORE+1          ; the cursor after the text on row 8 (2 bytes)

        org     $4346
start:  SCRIBBLE $C3
        clr     $E8             ; the screen
        clr     HOOKS
        ldaa    #$7E
        staa    $4288
        ldx     #hook
        stx     $4289
        ldx     #$4100
        stx     $4280
        ldx     #text
        bsr     print
        ldx     $4280
        stx     CURSOR1
        ldaa    #'M             ; on the last row, to move up with the scroll
        staa    $41E5
        ldx     #$41FF
        stx     $4280
        ldaa    #'E
        ldx     $FFDE
        jsr     0,x
        ldaa    #1              ; another device: nothing shows
        staa    $E8
        ldaa    #'Q
        ldab    #$66
        ldx     $FFDE
        jsr     0,x
        SAVEREGS
        clr     $E8
        FINISH

print:  ldaa    0,x
        beq     .done
        pshx
        ldx     $FFDE
        jsr     0,x
        pulx
        inx
        bra     print
.done:  rts

hook:   inc     HOOKS
        rts

text:   dc.b    "HI", 8, "a!", $9F, 7, 13, "Z", 0
