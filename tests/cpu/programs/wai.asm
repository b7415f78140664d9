; Sleeps in WAI and is woken by the output compare, once per PERIOD cycles. The program
; owns its vector (the top of memory is RAM in this set-up).

        processor 6803

TCSR    equ     $08
OCRH    equ     $0B
EOCI    equ     $08
OCIVEC  equ     $FFF4
PERIOD  equ     1000

WAKES   equ     $4400           ; passes through the main loop after a wake
COUNT   equ     $4401           ; interrupts taken

        org     $4000
start:  sei
        lds     #$7FFF
        clr     WAKES
        clr     COUNT
        ldx     #oci
        stx     OCIVEC
        ldd     #PERIOD
        std     OCRH
        ldaa    #EOCI
        staa    TCSR
        cli
loop:   wai
        inc     WAKES
        bra     loop

oci:    ldaa    TCSR
        ldd     OCRH
        addd    #PERIOD
        std     OCRH
        inc     COUNT
        rti
