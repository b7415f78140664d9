; The timer-overflow flag and the sequence that clears it: a TCSR read that sees TOF,
; then a read of the counter's high byte. A counter read with no TCSR read since TOF
; came up leaves it set. Interrupts stay masked; the flag is polled.

        processor 6803

TCSR    equ     $08
CNTH    equ     $09
TOF     equ     $20

SEEN    equ     $4400           ; TCSR as first read with TOF set
AFTER1  equ     $4401           ; TCSR after TCSR read + counter read
AFTER2  equ     $4402           ; TCSR after a counter read with no TCSR read first
AFTER3  equ     $4403           ; TCSR after the whole sequence once more
TRIES   equ     $4404           ; polls until TOF showed

        org     $4000
start:  sei
        lds     #$7FFF
        clr     TRIES
        ldd     #$FF80
        std     CNTH            ; the counter to $FF80
wait:   inc     TRIES
        ldaa    TCSR
        bita    #TOF
        beq     wait
        staa    SEEN
        ldab    CNTH            ; TOF was seen by the TCSR read: cleared
        ldaa    TCSR
        staa    AFTER1
        staa    CNTH            ; any write: the counter to $FFF8
        nop
        nop
        nop
        nop                     ; past $FFFF: TOF again
        ldab    CNTH            ; no TCSR read since: TOF stays
        ldaa    TCSR
        staa    AFTER2
        ldab    CNTH            ; now it clears
        ldaa    TCSR
        staa    AFTER3
        dc.b    $4E             ; halt: stops the machine, ending the run here
