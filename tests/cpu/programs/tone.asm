; A square-wave tone from the output compare interrupt: each interrupt moves the compare
; point one period on and flips the speaker bit (bit 7 of the latch at $BFFF, which
; reads back as the keyboard, so a RAM copy keeps the level). The main loop is a branch
; to itself, or with SLEEP non-zero a WAI loop. The program owns its vector (the top of
; memory is RAM in this set-up).

        processor 6803

TCSR    equ     $08
OCRH    equ     $0B
EOCI    equ     $08
OCIVEC  equ     $FFF4
LATCH   equ     $BFFF
PERIOD  equ     900

SLEEP   equ     $4400           ; set by the caller: non-zero waits in WAI
LEVEL   equ     $4401           ; the speaker bit last written

        org     $4000
start:  sei
        lds     #$7FFF
        clr     LEVEL
        ldx     #oci
        stx     OCIVEC
        ldd     #PERIOD
        std     OCRH
        ldaa    #EOCI
        staa    TCSR
        cli
        tst     SLEEP
        bne     sleep
hum:    bra     hum
sleep:  wai
        bra     sleep

oci:    ldaa    TCSR            ; the TCSR read arms the OCF clear...
        ldd     OCRH
        addd    #PERIOD
        std     OCRH            ; ...which this OCR write completes
        ldaa    LEVEL
        eora    #$80
        staa    LEVEL
        staa    LATCH
        rti
