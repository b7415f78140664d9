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
; Reports error number B (two bytes a message, in the order of Microsoft BASIC's table)
; the way BASIC reports its own, from a fresh direct page.
progerror: SUBROUTINE
        stab    KPCODE          ; kept there while the stack moves
        sei
        lds     #$00FF
        jsr     basicinit
        jsr     keepprogram
        ldab    KPCODE
        andb    #$FE
        jmp     error

        include "graphics.asm"

        FILLTO  $E2F5
        rts                     ; a way back to BASIC that only returns
        include "editor.asm"
        include "keydecode.asm"
        FILLTO  $E3CF
        rts                     ; another
        FILLTO  $E3EE
        if      * != $E3EE
        err
        endif
; Resets the stack to the top of RAM and goes on at the caller's return address.
resetstack: SUBROUTINE
        jsr     ramtop
        pula                    ; the return address
        pulb
        inx
        txs                     ; the stack at the top of RAM
        pshb
        psha
        rts

        include "basic.asm"
        include "eval.asm"
        include "stmts.asm"
        include "fp.asm"
        include "tapeio.asm"

        include "entries.asm"
        include "cassette.asm"

        FILLTO  $FFAB
        if      * != $FFAB
        err
        endif
; A tone: A = pitch, B = duration (0 = 256 for either). Each half period is
; 21 + 11 x (256 - pitch) cycles; a unit of duration ends when the output compare flag
; comes up, once per wrap of the free-running counter. Interrupts stay masked meanwhile
; so that no handler takes the flag first. Its end steps over the signature.
tone:   SUBROUTINE
        pshb                    ; units left
        nega                    ; delay loops: 256 - pitch, 0 giving 256
        psha
        tpa
        psha
        sei
        ldx     FRC             ; (a counter read after the status read would spoil the clear)
        ldaa    TCSR            ; the flag clears when the compare register is written next
        stx     OCRH            ; next match one wrap from now
        tsx                     ; 0,x the flags, 1,x the loops, 2,x the units
        clra
.half:  eora    #$80
        staa    LATCH
        ldab    1,x
.wait:  decb
        nop
        nop
        nop
        bne     .wait
        brn     .wait
        ldab    TCSR
        aslb                    ; the flag (bit 6) to the sign
        bpl     .half
        ldab    OCRH            ; clears the flag; the match comes again a wrap later
        stab    OCRH
        dec     2,x
        bne     .half
        clr     LATCH
        bra     .end
        if      * != $FFDA
        echo    "tone ends at ", *
        err
        endif
        dc.b    $68, $43        ; the signature programs check
        dc.w    $F883           ; key poll
        dc.w    $F9C6           ; character output
.end:   pula
        tap
        ins
        ins
        rts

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

