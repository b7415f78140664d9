; Counts output-compare interrupts while the main loop counts its own passes. The
; handler moves the compare point one period on each time, so the interrupts fall at
; every multiple of PERIOD cycles whatever the handler's own cost. The vector goes
; through the ROM's RAM jump slot.

        processor 6803

TCSR    equ     $08
OCRH    equ     $0B
EOCI    equ     $08
OCISLOT equ     $4206           ; the ROM's output-compare vector points here
PERIOD  equ     4096

COUNT   equ     $4400           ; interrupts taken
LOOPS   equ     $4402           ; main-loop passes, 16 bits

        org     $4000
start:  sei
        lds     #$7FFF
        clr     COUNT
        ldx     #0
        stx     LOOPS
        ldaa    #$7E            ; JMP extended
        staa    OCISLOT
        ldx     #oci
        stx     OCISLOT+1
        ldd     #PERIOD
        std     OCRH
        ldaa    #EOCI
        staa    TCSR
        cli
loop:   ldx     LOOPS
        inx
        stx     LOOPS
        bra     loop

oci:    ldaa    TCSR            ; the TCSR read arms the OCF clear...
        ldd     OCRH
        addd    #PERIOD
        std     OCRH            ; ...which this OCR write completes
        inc     COUNT
        rti
