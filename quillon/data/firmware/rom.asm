; Quillon built-in firmware for the MC-10 and the Alice.
;
; This first cut does what every later version must keep: the vector layout the
; emulator and MC-10 programs rely on, and a cold start that brings the machine to a
; known state (green text screen cleared, RAM jump table filled) and waits.
; Assemble with: dasm rom.asm -f3 -DALICE=0|1

        processor 6803

        include "sysvars.inc"

        org     $E000

banner  equ     *
        IF ALICE
        dc.b    "QUILLON ALICE"
        ELSE
        dc.b    "QUILLON MC-10"
        ENDIF
        dc.b    0

; ---------------------------------------------------------------------------
; Cold start: the reset vector lands here.
coldstart:
        sei
        lds     #STACKTOP
        clr     LATCH           ; text mode, colour set 0, speaker low
        jsr     fillvectors
        jsr     clearscreen
idle:   bra     idle            ; nothing more to do yet

; Clears the 32 x 16 text screen to green blanks.
clearscreen:
        ldx     #SCREEN
        ldd     #(BLANK<<8)|BLANK
.clear: std     0,x
        inx
        inx
        cpx     #SCREEN+512
        bne     .clear
        rts

; Fills the RAM jump table with JMPs to the default handler, so a loaded program can take
; over an interrupt by patching one slot.
fillvectors:
        ldx     #VECTABLE
.fill:  ldaa    #$7E            ; JMP extended
        staa    0,x
        ldd     #defaulthandler
        std     1,x
        inx
        inx
        inx
        cpx     #VECTABLE+21
        bne     .fill
        rts

; Interrupts nobody claimed return at once.
defaulthandler:
        rti

; ---------------------------------------------------------------------------
; Hardware vectors: all but reset go through the RAM jump table.
        org     $FFF0
        dc.w    VECTABLE+0      ; SCI
        dc.w    VECTABLE+3      ; timer overflow
        dc.w    VECTABLE+6      ; output compare
        dc.w    VECTABLE+9      ; input capture
        dc.w    VECTABLE+12     ; IRQ1
        dc.w    VECTABLE+15     ; SWI
        dc.w    VECTABLE+18     ; NMI
        dc.w    coldstart       ; reset
