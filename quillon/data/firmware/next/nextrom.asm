; The next BASIC, while it grows into the 8 KiB image: a 16 KiB development image whose
; upper half is laid out as the shipped image (../rom.asm), every fixed address in place,
; and whose lower half, at $C000, holds what does not fit yet. The emulator runs it as a
; 16 KiB ROM file (basic_cases --rom, QUILLON_BASIC_ROM); it is never built in.
;
; Its BASIC is compatible with the machine's own Micro Color BASIC; the files of this
; folder replace those of the shipped image where the new BASIC needs them changed.
; Assemble from this folder, so that its files come before those of the shipped image:
; dasm nextrom.asm -f3 -DALICE=0 -I..
;
; The program entry points sit at fixed addresses; the rest of the code fills the room
; between them, and every byte left over holds the next value of a fixed pseudo-random
; sequence (programs take random numbers from ROM bytes), never $FF.

        processor 6803

        include "sysvars.inc"

FILLSTATE       SET     $ACE1   ; xorshift state of the filler bytes
FILLED          SET     0       ; filler bytes so far

; Fills up to address {1} with filler bytes; an error when the code is already past it.
        MAC FILLTO
        if      * > {1}
        echo    "code at ", *, " runs past ", {1}
        err
        endif
FILLED  SET     FILLED + {1} - *
        REPEAT  {1} - *
FILLSTATE SET   FILLSTATE ^ ((FILLSTATE << 7) & $FFFF)
FILLSTATE SET   FILLSTATE ^ (FILLSTATE >> 9)
FILLSTATE SET   FILLSTATE ^ ((FILLSTATE << 8) & $FFFF)
FILLBYTE SET    (FILLSTATE ^ (FILLSTATE >> 8)) & $FF
FILLBYTE SET    FILLBYTE - (FILLBYTE == $FF)
        ; no relative branch opcodes either: read as code near $FFFF they would wrap
        ; around the address space, which disassemblers cannot write back
        dc.b    FILLBYTE ^ ($40 * (((FILLBYTE >= $20) && (FILLBYTE <= $2F)) || (FILLBYTE == $8D)))
        REPEND
        ENDM

        org     $C000
FILLED  SET     0
; What does not fit the 8 KiB yet.
        include "printin.asm"
        include "strings.asm"
        include "fpfunc.asm"
        echo    "next BASIC: ", (* - $C000)d, " bytes past the 8 KiB"
        FILLTO  $E000

        org     $E000

        include "startup.asm"
        include "sound.asm"

        FILLTO  $E238
        if      * != $E238
        err
        endif
        jmp     progerror       ; report error number B
        include "graphics.asm"

        FILLTO  $E2F5
        rts                     ; a way back to BASIC that only returns
        include "editor.asm"
        include "keydecode.asm"
        FILLTO  $E3CF
        rts                     ; another
        FILLTO  $E3EE
        jmp     resetstack      ; reset the stack, go on at the return address

        include "basic.asm"
        include "eval.asm"
        include "stmts.asm"
        include "fp.asm"
        include "tapeio.asm"

        include "entries.asm"
        include "cassette.asm"

        FILLTO  $FFAB
        jmp     tone
        FILLTO  $FFDA
        dc.b    $68, $43        ; the signature programs check
        dc.w    $F883           ; key poll
        dc.w    $F9C6           ; character output

; ---------------------------------------------------------------------------
; Hardware vectors: all but reset go through the RAM jump table.
        FILLTO  $FFF0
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
        echo    "next BASIC: ", (16384 - FILLED)d, " bytes in all"

