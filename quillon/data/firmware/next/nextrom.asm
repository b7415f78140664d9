; The next BASIC, compatible with the machine's own Micro Color BASIC, while it grows
; into the 8 KiB image: this development image holds the interpreter, the number
; package's arithmetic, the screen, the keyboard and the graphics, but not yet the
; functions, the tape, the printer or the machine-code interface, which the shipped image
; (../rom.asm) keeps.
; Assemble from this folder, so that its files come first: dasm nextrom.asm -f3 -I..
        processor 6803
        include "sysvars.inc"
ALICE           equ     0
USRVEC          equ     $4215   ; the JMP a program places for USR
        MAC FILLTO
        ENDM
        org     $E000
        include "startup.asm"
        include "sound.asm"
        include "graphics.asm"
        include "editor.asm"
        include "keydecode.asm"
        include "screen.asm"
        include "keyboard.asm"
        include "basic.asm"
        include "eval.asm"
        include "stmts.asm"
        include "printin.asm"
        include "strings.asm"
        include "fp.asm"
; Not in this image yet: the tape statements and the printer answer ?SN ERROR.
cload           equ     snerr
csave           equ     snerr
cloadm          equ     snerr
csavem          equ     snerr
skipf           equ     snerr
imageplaced     equ     snerr
prputch:        rts
; Nor yet the functions of the number package (fpfunc.asm, tested on its own): the image
; has no room for them until the platform code shrinks.
fsqr            equ     snerr
flog            equ     snerr
fexp            equ     snerr
fsin            equ     snerr
fcos            equ     snerr
ftan            equ     snerr
fpow            equ     snerr
frnd            equ     snerr
fpinit:         rts
        echo    "next BASIC image ends at ", *
        org     $FFF0
        dc.w    VECTABLE+0, VECTABLE+3, VECTABLE+6, VECTABLE+9, VECTABLE+12, VECTABLE+15
        dc.w    VECTABLE+18, coldstart
