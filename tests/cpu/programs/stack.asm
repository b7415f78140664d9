; Subroutines and the stack: an argument passed on the stack and read through TSX, a
; recursive sum, a call through X, and X saved around all of it with PSHX/PULX.

        processor 6803

DOUBLED equ     $4400           ; twice the stacked argument
SUM     equ     $4401           ; 10 + 9 + ... + 1
DEEPEST equ     $4402           ; SP at the bottom of the recursion, 16 bits
SAVEDX  equ     $4404           ; X after PULX, 16 bits
FINALSP equ     $4406           ; 16 bits
MARK    equ     $4408           ; written by the routine called through X

        org     $4000
start:  lds     #$7FFF
        ldx     #$1234
        pshx
        ldaa    #$21
        psha                    ; the argument
        bsr     double
        ins                     ; drop it
        staa    DOUBLED
        ldaa    #10
        jsr     sumto
        stab    SUM
        ldx     #mark
        jsr     0,x
        pulx
        stx     SAVEDX
        sts     FINALSP
        dc.b    $4E             ; halt: stops the machine, ending the run here

; A = 2 x the byte pushed just before the call.
double: tsx                     ; X = SP + 1: the return address, then the argument
        ldaa    2,x
        asla
        rts

; B = A + (A - 1) + ... + 1, one call deeper per step.
sumto:  tsta
        beq     .bottom
        psha
        deca
        bsr     sumto           ; B = sum of A - 1
        pula
        aba
        tab
        rts
.bottom:
        sts     DEEPEST
        clrb
        rts

mark:   ldab    #$5A
        stab    MARK
        rts
