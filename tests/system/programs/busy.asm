; A machine with everything going at once, for the save state tests: the output compare
; interrupt sounds a tone on the speaker and counts its ticks, while the main loop reads
; the tape bit by bit (timing each high half on the counter) and writes every byte it has
; shifted so far to the text screen. Installed as the built-in ROM.
        processor 6803
P2      equ     $03
TCSR    equ     $08
COUNTER equ     $09
OCRH    equ     $0B
EOCI    equ     $08
TAPEIN  equ     $10
LATCH   equ     $BFFF
PERIOD  equ     1000            ; shorter than a click: one is always sounding

level   equ     $4300           ; the speaker bit last written
acc     equ     $4301           ; the bits read so far
ticks   equ     $4302           ; interrupts taken
t0      equ     $4303
ptr     equ     $4305

        org     $E000
start:  sei
        lds     #$4FFF
        clr     level
        clr     acc
        clr     ticks
        ldx     #$4000
        stx     ptr
        ldd     #PERIOD
        std     OCRH
        ldaa    #EOCI
        staa    TCSR
        cli
loop:   bsr     bitin
        rol     acc
        ldaa    acc
        ldx     ptr
        staa    0,x
        inx
        cpx     #$4200
        bne     keep
        ldx     #$4000
keep:   stx     ptr
        bra     loop

; One tape bit into C: a short high half (197 cycles) is a 1, a long one (389) a 0.
bitin:  psha
        pshb
rise:   ldaa    P2
        anda    #TAPEIN
        beq     rise
        ldd     COUNTER
        std     t0
fall:   ldaa    P2
        anda    #TAPEIN
        bne     fall
        ldd     COUNTER
        subd    t0
        subd    #293
        pulb
        pula
        rts

oci:    ldaa    TCSR            ; the TCSR read arms the OCF clear...
        ldd     OCRH
        addd    #PERIOD
        std     OCRH            ; ...which this OCR write completes
        ldaa    level
        eora    #$80
        staa    level
        staa    LATCH
        inc     ticks
        rti

        org     $FFF4
        dc.w    oci
        org     $FFFE
        dc.w    start
