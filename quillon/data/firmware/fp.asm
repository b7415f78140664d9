; Floating point: the 5-byte binary format of the machine's BASIC.
;
; Packed (variables, constants): exponent (bias $80, 0 = the number 0), then 32 bits of
; mantissa, high byte first, value 0.1mmm... x 2^(exp-$80); the top mantissa bit, always 1,
; holds the sign instead. Unpacked accumulators (FAC, ARG) keep the top bit, a rounding
; byte below the mantissa and the sign apart (bit 7 of the sign byte counts).
; Many routines reach the direct page through X = 0 (the 6803 has no direct-page
; shifts), so they clobber X unless said otherwise.

FACEXP  equ     $C0             ; FAC: exponent
FACM    equ     $C1             ; mantissa, 4 bytes
FACEXT  equ     $C5             ; rounding byte below the mantissa
FACSGN  equ     $C6             ; sign in bit 7
ARGEXP  equ     $C7             ; ARG, laid out as FAC
ARGM    equ     $C8
ARGEXT  equ     $CC
ARGSGN  equ     $CD
PROD    equ     $CE             ; 8 bytes: the product, the quotient, fin/fout state
MI      equ     $D7             ; fmul's loop counter, fdiv's quotient byte
MJ      equ     $D8
AI      equ     $D9
DEXP    equ     $DA             ; fin/fout: the decimal exponent (signed)
FINF    equ     $DB             ; fin: bit 7 minus, bit 0 point seen
RNDSEED equ     $DC             ; 4 bytes: the state of RND
PPOS    equ     PROD+2          ; fout: the place of the point
ESGN    equ     PROD            ; fin: sign of the exponent
EVAL    equ     PROD+1          ; fin: the exponent
EDIG    equ     PROD+2

        IFNCONST FBUFFR
FBUFFR  equ     $4330           ; fout's text, 17 bytes
        ENDIF

;---------------------------------------------------------------------------------------
; fload: FAC = the packed number at X. Keeps X; clobbers A, B.
fload:  ldd     0,x
        staa    FACEXP
        stab    FACSGN
        orab    #$80
        stab    FACM
        ldd     2,x
        std     FACM+1
        ldaa    4,x
        clrb
        std     FACM+3          ; and the rounding byte
        rts

; aload: ARG = the packed number at X. Keeps X; clobbers A, B.
aload:  ldd     0,x
        staa    ARGEXP
        stab    ARGSGN
        orab    #$80
        stab    ARGM
        ldd     2,x
        std     ARGM+1
        ldaa    4,x
        clrb
        std     ARGM+3
        rts

; fstore: the rounded FAC, packed, to X. Keeps X; clobbers A, B.
fstore: bsr     fround
        ldaa    FACEXP
        ldab    FACSGN
        orab    #$7F
        andb    FACM
        std     0,x
        ldd     FACM+1
        std     2,x
        ldaa    FACM+3
        staa    4,x
        rts

; fround: rounds the mantissa by its rounding byte, which ends 0 (a FAC of exponent 0
; always has it 0). Keeps X; clobbers A, B.
fround: ldab    FACEXT
        clr     FACEXT
        tstb
        bpl     frd9
        pshx
        ldx     #5              ; carry up through the exponent
frd1:   inc     FACEXP-1,x
        bne     frd2
        dex
        bne     frd1
        jmp     fovf
frd2:   pulx
        ldaa    FACM            ; all ones became $80000000
        oraa    #$80
        staa    FACM
frd9:   rts

; fac2arg: ARG = FAC, rounded. Clobbers A, B, X.
fac2arg:
        bsr     fround
        ldx     #7
f2a1:   ldaa    FACEXP-1,x
        staa    ARGEXP-1,x
        dex
        bne     f2a1
        rts

; divk, mulk, addk, subk, cmpk: the operation with ARG = the packed number at X.
divk:   bsr     aload
; fdiv: FAC = ARG / FAC, ?/0 ERROR for 0. ARG is destroyed. Clobbers A, B, X.
; Long division of the mantissas: 40 quotient bits, the first always 1 (a dividend
; smaller than the divisor is doubled first), gathered a byte at a time in MI behind a
; marker bit. The remainder stays below twice the divisor; a bit carried out of it by the
; doubling means the divisor goes in. The high halves decide most steps.
fdiv:   jsr     mdpre
        tst     FACEXP
        bne     fdiv1
fdiv0:  ldab    #20             ; ?/0 ERROR
        jmp     error
fdiv1:  tstb
        beq     fzero
        subb    FACEXP
        sbca    #0
        addd    #$81
        pshb                    ; the exponent waits on the stack
        psha
        ldab    #1
        stab    MI
        ldd     ARGM+2
        subd    FACM+2
        ldd     ARGM
        sbcb    FACM+1
        sbca    FACM
        ldx     #PROD           ; where the quotient's bytes go
        bcc     fdiv4
        pulx                    ; dividend < divisor: one place further
        dex
        pshx
        ldx     #PROD
        bra     fdiv6
fdiv3:  ldd     FACM            ; divisor <= remainder?
        subd    ARGM
        bcs     fdiv4
        bne     fdiv5
        ldd     FACM+2
        subd    ARGM+2
        bhi     fdiv5
fdiv4:  ldd     ARGM+2          ; it goes in: subtracted, quotient bit 1
        subd    FACM+2
        std     ARGM+2
        ldd     ARGM
        sbcb    FACM+1
        sbca    FACM
        std     ARGM
        sec
fdiv5:  rol     MI
        bcs     fdiv7           ; the marker is out: a byte is done
fdiv6:  ldd     ARGM+2          ; the remainder doubled
        asld
        std     ARGM+2
        ldd     ARGM
        rolb
        rola
        std     ARGM
        bcs     fdiv4
        bra     fdiv3
fdiv7:  ldaa    MI
        staa    0,x
        inx
        ldab    #1
        stab    MI
        cpx     #PROD+5
        bne     fdiv6
        jsr     prod2fac
        pula
        pulb
        bra     setexp

fovf:   ldab    #10             ; ?OV ERROR
        jmp     error

; fzero: FAC = 0 (all its bytes). Keeps X; clobbers A, B.
fzero:  clra
        clrb
        std     FACEXP
        std     FACM+1
        std     FACM+3
        std     FACEXT
        rts

; fnorm: normalises the 40-bit mantissa, D = its exponent (signed); 0 on underflow
; (a zero mantissa shifts by bytes until the exponent falls below 0), ?OV ERROR on
; overflow.
fnorm:  ldx     #0
fnorm1: tst     FACM,x
        bmi     setexp
        bne     fnorm2
        subd    #8              ; a whole byte of zeros at once
        bmi     fzero
        pshb
        psha
        ldd     FACM+1
        std     FACM
        ldd     FACM+3
        std     FACM+2
        clr     FACEXT,x
        pula
        pulb
        bra     fnorm1
fnorm2: asl     FACEXT,x
        rol     FACM+3,x
        rol     FACM+2,x
        rol     FACM+1,x
        rol     FACM,x
        subd    #1
        bra     fnorm1

; setexp: D (signed) becomes FAC's exponent: 0 below 1, ?OV ERROR above 255.
setexp: tsta
        bmi     fzero
        bne     fovf
        tstb
        beq     fzero
        stab    FACEXP
        rts

; mdpre: rounds FAC and gives it the sign of a product or quotient; D = ARGEXP, flags
; as B.
mdpre:  jsr     fround
        ldaa    FACSGN
        eora    ARGSGN
        staa    FACSGN
        clra
        ldab    ARGEXP
        rts

mulk:   jsr     aload
; fmul: FAC = ARG * FAC. ARG is kept. Clobbers A, B, X.
fmul:   bsr     mdpre
        beq     fzero
        tst     FACEXP
        beq     fzero
        addb    FACEXP
        adca    #0
        subd    #$80
        pshb                    ; the exponent waits on the stack
        psha
        bsr     mulman
        bsr     prod2fac
        pula
        pulb
        bra     fnorm

; mulman: PROD (8 bytes) = ARGM * FACM, the mantissas as 32-bit whole numbers.
; Clobbers A, B, X.
mulman: ldx     #8
fmul1:  clr     PROD-1,x
        dex
        bne     fmul1
        ldaa    #3              ; 32 x 32 bits from sixteen 8 x 8 products
        staa    MI
fmul2:  ldx     #0
        ldab    MI
        abx
        ldaa    ARGM,x
        beq     fmul6           ; a zero byte adds nothing (small whole numbers)
        staa    AI
        ldaa    #3
        staa    MJ
fmul3:  ldx     #0
        ldab    MJ
        abx
        ldaa    FACM,x
        beq     fmul5
        ldab    AI
        mul
        pshb
        ldab    MI
        abx                     ; X = i + j: where the 16 bits go
        pulb
        addd    PROD,x
        std     PROD,x
        bcc     fmul5
fmul4:  dex                     ; carry up
        inc     PROD,x
        beq     fmul4
fmul5:  dec     MJ
        bpl     fmul3
fmul6:  dec     MI
        bpl     fmul2
fmul9:  rts

; prod2fac: FAC's mantissa and rounding byte = the top 5 bytes of PROD.
prod2fac:
        ldx     #5
p2f1:   ldaa    PROD-1,x
        staa    FACM-1,x
        dex
        bne     p2f1
        rts

; fsub: FAC = ARG - FAC.
subk:   jsr     aload
fsub:   com     FACSGN
        bra     fadd
addk:   jsr     aload

; fadd: FAC = ARG + FAC. ARG is destroyed. Clobbers A, B, X.
fadd:   ldab    ARGEXP
        beq     fadd9
        ldaa    FACEXP
        beq     fswap           ; FAC = 0: the sum is ARG
        cba
        bhs     fadd3
        bsr     fswap           ; the larger one goes to FAC
fadd3:  ldaa    FACEXP          ; align ARG to FAC
        suba    ARGEXP
        ldx     #7
        bsr     shr
fadd5:  ldaa    FACSGN
        eora    ARGSGN
        ldx     #5
        tsta
        bmi     fadd7
fadd6:  ldaa    FACEXP,x        ; same signs: add the magnitudes (clc by tsta)
        adca    ARGEXP,x
        staa    FACEXP,x
        dex
        bne     fadd6
        bcc     fadd10
        ror     FACM,x
        ror     FACM+1,x
        ror     FACM+2,x
        ror     FACM+3,x
        ror     FACEXT,x
        inc     FACEXP
        bne     fadd9
        jmp     fovf
fadd9:  rts
fadd7:  ldaa    FACEXP,x        ; different signs: subtract (tsta cleared C)
        sbca    ARGEXP,x
        staa    FACEXP,x
        dex
        bne     fadd7
        bcc     fadd10
        com     FACSGN          ; ARG was larger: negate the difference
        ldx     #5
        clc
fadd8:  ldaa    #0
        sbca    FACEXP,x
        staa    FACEXP,x
        dex
        bne     fadd8
fadd10: clra
        ldab    FACEXP
        jmp     fnorm

; fswap: exchanges FAC and ARG. Clobbers A, B, X.
fswap:  ldx     #7
fsw1:   ldaa    FACEXP-1,x
        ldab    ARGEXP-1,x
        staa    ARGEXP-1,x
        stab    FACEXP-1,x
        dex
        bne     fsw1
        rts

; shr: shifts the mantissa and rounding byte at FACM+X (X = 0: FAC, 7: ARG) right by
; A bits, whole bytes first. Keeps X; clobbers A, B.
shr1:   psha
        ldd     FACM+2,x
        std     FACM+3,x
        ldd     FACM,x
        std     FACM+1,x
        clr     FACM,x
        pula
shr:    suba    #8
        bcc     shr1
        adda    #8
        beq     shr9
shr2:   lsr     FACM,x
        ror     FACM+1,x
        ror     FACM+2,x
        ror     FACM+3,x
        ror     FACEXT,x
        deca
        bne     shr2
shr9:   rts

; fcmpa: compares ARG with FAC (rounded first): B = $FF when ARG < FAC, 0 when equal,
; 1 when ARG > FAC; flags as B. Keeps FAC and ARG; clobbers A, X.
cmpk:   jsr     aload
fcmpa:  jsr     fround
        ldab    ARGEXP
        bne     fcmp1
        ldab    FACEXP
        beq     fcmp9
        ldab    FACSGN          ; ARG = 0: the opposite of FAC's sign
        comb
        bra     fcmp8
fcmp1:  ldab    ARGSGN
        tst     FACEXP
        beq     fcmp8           ; FAC = 0: ARG's sign
        tba
        eora    FACSGN
        bmi     fcmp8           ; signs differ: ARG's sign
        ldx     #0
fcmp2:  ldaa    ARGEXP,x        ; same signs: exponents, then mantissas
        cmpa    FACEXP,x
        bne     fcmp3
        inx
        cpx     #5
        bne     fcmp2
        clrb
fcmp9:  rts
fcmp3:  bhi     fcmp8           ; ARG larger in size
        comb
fcmp8:  aslb
        ldab    #1
        bcc     fcmp9
        ldab    #$FF
        rts

; fneg, fabs: FAC = -FAC, |FAC|. Keep A, B, X.
fneg:   com     FACSGN
        rts
fabs:   clr     FACSGN
        rts

; fsgn: FAC = -1, 0 or 1. Keeps X.
fsgn:   ldaa    FACEXP
        beq     fsgn9
fone:   ldd     #$8180          ; FAC = 1 with FAC's sign
        staa    FACEXP
        stab    FACM
        clra
        clrb
        std     FACM+1
        std     FACM+3
fsgn9:  rts

; givd: FAC = D, signed. givu: FAC = D, 0..65535. givb: FAC = B. Clobber A, B, X.
givb:   clra
givu:   clr     FACSGN
        bra     giv1
givd:   staa    FACSGN
        tsta
        bpl     giv1
        nega
        negb
        sbca    #0
giv1:   std     FACM+2
        clra
        clrb
        std     FACM
; wholef: FAC = the whole number in FACM..FACM+3 (its sign in FACSGN). wholex: with the
; rounding byte FACEXT below it.
wholef: clr     FACEXT
wholex: ldd     #$A0
        jmp     fnorm

; fint: FAC = the largest whole number not above FAC: the fraction bits shifted out,
; one less for a negative number that had some. ARG is destroyed. Clobbers A, B, X.
fint:   jsr     fac2arg         ; ARG = FAC, rounded
        ldaa    #$A0
        suba    FACEXP
        bls     fint9           ; no fraction bits left
        ldx     #0
        jsr     shr
        bsr     wholef
        tst     ARGSGN
        bpl     fint9
        jsr     fcmpa
        beq     fint9
        ldx     #cmone
        jmp     addk
fint9:  rts

; fix16: INT(FAC) (left in FAC), its size in D; ?FC ERROR past 65535.
fix16:  bsr     fint
        jsr     fac2arg
        ldaa    #$90
        suba    ARGEXP
        bcs     fcerr
        ldx     #7
        jsr     shr
        ldd     ARGM
        rts

; fixu: FAC to D, 0..65535, else ?FC ERROR. FAC becomes INT(FAC); clobbers X.
fixu:   bsr     fix16
        tst     FACSGN
        bmi     fcerr
        rts

; fixd: FAC to D, -32768..32767, else ?FC ERROR. FAC becomes INT(FAC); clobbers X.
fixd:   bsr     fix16
        tst     FACSGN
        bpl     fixd1
        nega
        negb
        sbca    #0
fixd1:  psha                    ; the sign must stay FAC's
        eora    FACSGN
        pula
        bmi     fcerr
        rts

; fixb: FAC to B, 0..255, else ?FC ERROR. A = 0; FAC becomes INT(FAC); clobbers X.
fixb:   bsr     fixu
        tsta
        bne     fcerr
        rts

fcerr:  ldab    #8              ; ?FC ERROR
        jmp     error

; mul10, div10: FAC = FAC * 10, FAC / 10. ARG is destroyed.
mul10:  bsr     ld10
        jmp     fmul
div10:  bsr     ld10
        jmp     fdiv
ld10:   jsr     fac2arg
        ldx     #cten
        jmp     fload

; fin: the number in the text at TXTPTR to FAC; A is its first character as chrgot
; gave it. Leaves TXTPTR on the first character past the number. ARG is destroyed.
; The digits gather in FACM as a whole number while ten times it still fits; of those
; past that the first becomes the rounding byte (a tenth of it, plus 1 to mark it taken),
; the others only count their places.
fin:    psha
        jsr     fzero
        pula
        clr     DEXP
        jsr     fsign
        stab    FINF            ; bit 7: minus; bit 0: a point seen
fin4:   bcc     fin5
        suba    #'0
        ldab    FACM            ; below $19000000 ten times it and a digit fit
        cmpb    #$19
        bhs     fin1
        jsr     imul10
        bra     fin2a
fin1:   ldab    FACEXT
        bne     fin1a
        ldab    #26
        mul
        incb
        stab    FACEXT
fin1a:  inc     DEXP            ; a digit dropped before the point
fin2a:  ldaa    FINF
        lsra
        bcc     fin3
        dec     DEXP            ; one more digit after the point
fin3:   jsr     chrget
        bra     fin4
fin5:   cmpa    #'.
        bne     fin6
        ldab    FINF
        lsrb
        bcs     fin10           ; a second point ends the number
        inc     FINF
        bra     fin3
fin6:   cmpa    #'E
        bne     fin10
        clr     EVAL
        jsr     chrget
        bsr     fsign
        stab    ESGN
fin7:   bcc     fin9
        suba    #'0             ; EVAL = EVAL * 10 + digit, 127 once past 119
        staa    EDIG
        ldaa    EVAL
        ldab    #127
        cmpa    #12
        bhs     fin8a
        ldab    #10
        mul
        addb    EDIG
fin8a:  stab    EVAL
        jsr     chrget
        bra     fin7
fin9:   ldab    EVAL
        tst     ESGN
        bpl     fin9a
        negb
fin9a:  addb    DEXP
        stab    DEXP
fin10:  jsr     wholex
fin10a: ldaa    DEXP            ; scale by the decimal exponent
        beq     fin12
        bmi     fin11
        jsr     mul10
        dec     DEXP
        bra     fin10a
fin11:  jsr     div10
        inc     DEXP
        bra     fin10a
fin12:  ldaa    FINF
        staa    FACSGN
        rts

; imul10: the whole number FACM..FACM+3 = itself * 10 + A; returns A = what overflows
; above it. Clobbers B, X.
imul10: ldx     #4
imul1:  staa    AI              ; the carry
        ldaa    FACM-1,x
        ldab    #10
        mul
        addb    AI
        adca    #0
        stab    FACM-1,x
        dex
        bne     imul1
        rts

; fsign: steps over a sign at A ('+', '-' or their tokens): B = $80 after a minus, else
; 0; returns A and the flags as chrgot does.
fsign:  clrb
        cmpa    #'+
        beq     fsi1
        cmpa    #$A7            ; the token of +
        beq     fsi1
        cmpa    #'-
        beq     fsi0
        cmpa    #$A8            ; the token of -
        bne     fsi2
fsi0:   ldab    #$80
fsi1:   pshb
        jsr     chrget
        pulb
        rts
fsi2:   jmp     chrgot

; fout: FAC as PRINT shows it (without the blank after) to FBUFFR, ended by 0; returns
; X = FBUFFR. FAC and ARG are destroyed.
fout:   ldaa    FACEXP
        bne     fout1
        jsr     fzero           ; 0: its sign and mantissa cleared, A = 0
fout1:  ldab    #' 
        tst     FACSGN
        bpl     fout2
        ldab    #'-
fout2:  stab    FBUFFR
        clr     FACSGN
        clr     DEXP
        tsta
        bne     fout2a
        inca                    ; 0: one digit, 0, before the point
        bra     fout13
fout2a: cmpa    #$81            ; below 1: times 1E9 in one step (one rounding)
        bhs     fout3
        ldx     #c1e9x
        jsr     mulk
        ldaa    #-9
        staa    DEXP
fout3:  ldx     #c1e8           ; below 99999999.5: times ten
        jsr     cmpk
        ble     fout4
        jsr     mul10
        dec     DEXP
        bra     fout3
fout4:  ldx     #c1e9           ; from 999999999.5 on: divided by ten
        jsr     cmpk
        bgt     fout5
        jsr     div10
        inc     DEXP
        bra     fout4
fout5:  ldx     #chalf          ; rounded to the nine-digit whole number N, kept as
        jsr     addk            ; 4N + 2 or 4N + 3
        ldaa    #$9E
        suba    FACEXP
        ldx     #0
        jsr     shr
        ldab    FACM+3
        orab    #2
        stab    FACM+3
        ldd     #$8970          ; times 2^61 / 1E9, over 2^31: a fraction of 32 bits a
        std     ARGM            ; little above N / 1E9 whose first nine digits are N's
        ldd     #$5F41
        std     ARGM+2
        jsr     mulman
        jsr     prod2fac        ; X = 0
        asl     FACEXT,x
        rol     FACM+3,x
        rol     FACM+2,x
        rol     FACM+1,x
        rol     FACM,x
        ldab    DEXP            ; E: the power of ten of the first digit
        addb    #8
        stab    DEXP
        ldaa    #1              ; the E form: one digit before the point
        addb    #2
        cmpb    #11
        bhs     fout13          ; outside -2..8
        tba
        deca                    ; else E + 1 digits before it, no E
        clr     DEXP
fout13: staa    PPOS            ; the place of the point, from the first digit
        ldx     #FBUFFR+1       ; X: where the next character goes
        tab
        ble     fout15          ; a fraction starts with the point (and .0 for E -2)
        clrb                    ; B: the digit's place
fout15: cmpb    PPOS
        bne     fout16
        ldaa    #'.
        staa    0,x
        inx
fout16: ldaa    #'0
        tstb
        bmi     fout17
        cmpb    #9
        beq     fout18          ; nine digits and a point after them
        clra                    ; the next digit: the carry of times ten
        pshx
        pshb
        jsr     imul10
        pulb
        pulx
        adda    #'0
fout17: staa    0,x
        inx
        incb
        bra     fout15
fout18: dex                     ; zeros after the point dropped, and a bare point
        ldaa    0,x
        cmpa    #'0
        beq     fout18
        cmpa    #'.
        beq     fout19
        inx
fout19: ldab    DEXP
        beq     fout21
        ldaa    #'E
        staa    0,x
        ldaa    #'+
        tstb
        bpl     fout20
        negb
        ldaa    #'-
fout20: staa    1,x
        ldaa    #'0-1
fout20a:
        inca
        subb    #10
        bcc     fout20a
        addb    #'0+10
        std     2,x
        ldab    #4
        abx
fout21: clr     0,x
        ldx     #FBUFFR
        rts

cten:   dc.b    $84,$20,$00,$00,$00     ; 10
cmone:  dc.b    $81             ; -1, whose mantissa bytes start .5
chalf:  dc.b    $80,$00,$00,$00,$00     ; .5
c1e8:   dc.b    $9B,$3E,$BC,$1F,$F0     ; 99999999.5
c1e9:   dc.b    $9E,$6E,$6B,$27,$FE     ; 999999999.5
c1e9x:  dc.b    $9E,$6E,$6B,$28,$00     ; 1E9
