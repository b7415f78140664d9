; Quillon BASIC: the built-in firmware of the MC-10 and the Alice.
;
; A compact integer BASIC with a screen line editor, the tape, printer, sound and
; semigraphics commands. One source for both models: ALICE=1 selects the Alice banner
; and key legends.
; Assemble with: dasm rom.asm -f3 -DALICE=0|1

        processor 6803

        include "sysvars.inc"

        org     $E000

        include "startup.asm"
        include "screen.asm"
        include "keyboard.asm"
        include "editor.asm"
        include "interp.asm"
        include "statements.asm"
        include "expr.asm"
        include "sound.asm"
        include "graphics.asm"
        include "printer.asm"
        include "tapeio.asm"

mainend:
        echo    "Main code ends at ", mainend, ", free below the cassette routines: ", (CASSFIXED - mainend)d
        if      mainend > CASSFIXED
        err     ; the main code runs into the cassette routines
        endif

        include "cassette.asm"
        echo    "ROM bytes used: ", (mainend - $E000 + cassend - CASSFIXED + 16)d, ", free: ", (8192 - (mainend - $E000 + cassend - CASSFIXED + 16))d

; ---------------------------------------------------------------------------
; Hardware vectors: all but reset go through the RAM jump table.
        if      * > $FFF0
        err     ; the cassette routines run into the vectors
        endif
        org     $FFF0
vectors:
        dc.w    VECTABLE+0      ; SCI
        dc.w    VECTABLE+3      ; timer overflow
        dc.w    VECTABLE+6      ; output compare
        dc.w    VECTABLE+9      ; input capture
        dc.w    VECTABLE+12     ; IRQ1
        dc.w    VECTABLE+15     ; SWI
        dc.w    VECTABLE+18     ; NMI
        dc.w    coldstart       ; reset
vectorsend:
        if      vectors != $FFF0
        err     ; the vector table must start at $FFF0
        endif
        if      vectorsend - vectors != 16
        err     ; the vector table must fill $FFF0-$FFFF
        endif
