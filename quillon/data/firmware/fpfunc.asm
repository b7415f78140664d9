; The functions of the floating-point package: SQR, LOG, EXP, SIN, COS, TAN, ^, RND.
; All work on FAC in place (fpow: FAC = ARG ^ FAC), destroy ARG and clobber A, B, X.
; Temporaries live on the stack, pushed by the interpreter's pushfac (the packed FAC to
; 5 new bytes under the return address; X = their address, as TSX gives it then). The approximations (near-minimax fits of our own):
; LOG through log2 of the mantissa, an odd polynomial in t = (m - sqr(.5)) / (m + sqr(.5));
; EXP as 2^(x / ln 2), a polynomial for the fraction; SIN by turns (x / 2pi) folded to
; -1/4..1/4 and an odd polynomial; powers as EXP(y * LOG(x)); SQR(x) = x ^ .5.

; poly: FAC = P(FAC), the table at X: packed coefficients, highest first, then 0. The
; next coefficient's address waits in DEXP (fin's and fout's).
poly:   stx     DEXP
poly0:  jsr     pushfac         ; x
        ldx     DEXP
        jsr     fload
poly1:  ldx     DEXP
        ldab    #5
        abx
        stx     DEXP
        tst     0,x
        beq     fdrop5
        tsx                     ; P * x + c
        jsr     mulk
        ldx     DEXP
        jsr     addk
        bra     poly1

; oddpoly: FAC = x * P(x * x), the table at X as for poly.
oddpoly:
        stx     DEXP
        jsr     pushfac         ; x
        jsr     mulk
        bsr     poly0
        tsx
        jsr     mulk
fdrop5: ldab    #5

; fdrop: (jumped to) drops the B bytes on top of the stack and returns.
fdrop:  tsx
        abx
        txs
        rts

; fsqr: FAC = SQR(FAC) as FAC ^ .5.
fsqr:   jsr     fac2arg
        ldx     #chalf
        jsr     fload
        ; fall into fpow

; fpow: FAC = ARG ^ FAC. 0 ^ 0 = 1; 0 ^ negative: ?/0 ERROR; a negative base takes
; whole exponents only (?FC ERROR).
fpow:   tst     FACEXP
        bne     fpow1
        clr     FACSGN
        jmp     fone
fpow1:  tst     ARGEXP
        bne     fpow2
        tst     FACSGN
        bpl     fpow0
        jmp     fdiv0           ; ?/0 ERROR
fpow0:  jmp     fzero
fpow2:  jsr     fswap
        jsr     pushfac           ; x
        jsr     fswap
        jsr     pushfac           ; y, above x
        clrb                    ; the result's sign: bit 0 of a negative base's power
        tst     ARGSGN
        bpl     fpow3
        jsr     fixd            ; INT(y), which must be y
        pshb
        tsx
        inx
        jsr     cmpk
        bne     fpowfc
        pulb
fpow3:  pshb
        tsx
        ldab    #6
        abx
        jsr     fload           ; x
        clr     FACSGN
        bsr     flog
        tsx
        inx
        jsr     mulk            ; times y
        bsr     fexp
        pulb
        lsrb
        bcc     fpow4
        com     FACSGN
fpow4:  ldab    #10
        bra     fdrop
fpowfc: jmp     fcerr

; flog: FAC = LOG(FAC), ?FC ERROR for 0 and below.
flog:   tst     FACSGN
        bmi     fpowfc
        ldab    FACEXP
        beq     fpowfc
        pshb                    ; the power of two, + $80
        ldab    #$80
        stab    FACEXP          ; the mantissa m, .5 <= m < 1
        ldx     #csqrh
        jsr     addk
        ldx     #csqr2
        jsr     divk
        ldx     #cone
        jsr     subk            ; t = 1 - sqr(2) / (m + sqr(.5))
        ldx     #plog
        jsr     oddpoly         ; log2(m) + .5
        ldx     #cmhalf
        jsr     addk
        jsr     fac2arg
        pulb
        clra
        subd    #$80
        jsr     givd
        jsr     fadd
        ldx     #cln2
        jmp     mulk

; fexp: FAC = EXP(FAC): ?OV ERROR above about 88, 0 below about -89.
fexp:   ldx     #cinvln2
        jsr     mulk            ; y = x / ln 2
        ldab    FACEXP
        cmpb    #$88
        blo     fexp1
        ldaa    FACSGN          ; out of range: 0 when negative, else ?OV ERROR
        eora    #$7F
        jmp     setexp
fexp1:  jsr     pushfac
        jsr     fixd            ; n = INT(y); FAC = n
        pshb
        psha
        tsx
        inx
        inx
        jsr     subk            ; y - n, 0 <= f < 1
        ldx     #pexp
        jsr     poly            ; 2 ^ f
        pula
        pulb
        addb    FACEXP
        adca    #0
        jsr     setexp
        jmp     fdrop5

; fcos: FAC = COS(FAC), a quarter turn on. fsin: FAC = SIN(FAC).
fcos:   bsr     turns
        ldx     #cquart
        jsr     addk
        bra     fsin1
fsin:   bsr     turns
fsin1:  jsr     pushfac           ; the turns, reduced to 0 <= f < 1
        jsr     fint
        tsx
        jsr     subk
        pulx                    ; the turns dropped
        pulx
        ins
        jsr     fround          ; f's quarter from its exponent and first bits
        ldd     FACEXP
        cmpa    #$80
        blo     fsin2
        cmpb    #$C0
        blo     fsin2a
        ldx     #cmone          ; .75 <= f: f - 1
        jsr     addk
        bra     fsin3
fsin2:  cmpa    #$7F
        blo     fsin3
fsin2a: ldx     #chalf          ; .25 <= f < .75: .5 - f
        jsr     subk
fsin3:  ldx     #psin
        jmp     oddpoly

turns:  ldx     #cinv2pi
        jmp     mulk

; ftan: FAC = TAN(FAC) = SIN / COS (?/0 ERROR where COS is 0).
ftan:   jsr     pushfac           ; x
        bsr     fsin
        jsr     pushfac           ; SIN(x)
        ldab    #5
        abx
        jsr     fload
        bsr     fcos
        tsx
        jsr     divk
        ldab    #10
        jmp     fdrop

; fpinit: the package's state at power-on: RND's seed, so each start gives the same
; numbers. Clobbers A, B.
fpinit: ldd     #$2D4B
        std     RNDSEED
        ldd     #$7E19
        std     RNDSEED+2
        rts

; frnd: FAC = RND(FAC): for n >= 1 a whole number 1..n (INT(r * n) + 1), for 0 the
; fraction r itself (0 <= r < 1); a negative n restarts the sequence from its own bits
; (the same n, the same numbers after it), then gives r. The state is a 32-bit linear
; congruential generator, s = s * 1664525 + 1013904223 (mod 2^32); r = s / 2^32.
frnd:   tst     FACSGN
        bpl     frnd1
        ldd     FACM
        std     RNDSEED
        ldd     FACM+2
        std     RNDSEED+2
        jsr     fzero
frnd1:  jsr     pushfac           ; n
        ldd     RNDSEED
        std     ARGM
        ldd     RNDSEED+2
        std     ARGM+2
        ldd     #$0019
        std     FACM
        ldd     #$660D
        std     FACM+2
        jsr     mulman
        ldd     PROD+6
        addd    #$F35F
        std     RNDSEED+2
        std     FACM+2
        ldd     PROD+4
        adcb    #$6F
        adca    #$3C
        std     RNDSEED
        std     FACM
        clr     FACSGN
        clr     FACEXT
        ldd     #$0080
        jsr     fnorm           ; r
        tsx
        tst     0,x
        beq     frnd2           ; RND(0): r
        jsr     mulk
        jsr     fint
        ldx     #cone
        jsr     addk
frnd2:  jmp     fdrop5

pexp:   dc.b    $71,$35,$8D,$58,$AB     ; 2.164270093e-05
        dc.b    $74,$15,$F9,$21,$53     ; 0.0001430255554
        dc.b    $77,$30,$05,$83,$8C     ; 0.001342937763
        dc.b    $7A,$1D,$82,$37,$0B     ; 0.009613565208
        dc.b    $7C,$63,$59,$81,$99     ; 0.05550528168
        dc.b    $7E,$75,$FD,$E6,$16     ; 0.2402263595
        dc.b    $80,$31,$72,$18,$16     ; 0.6931471876
cone:   dc.b    $81,$00,$00,$00,$00     ; 1
        dc.b    0
plog:   dc.b    $7F,$2E,$71,$CE,$DB     ; 0.3407120364
        dc.b    $7F,$52,$C6,$E7,$71     ; 0.4116737676
        dc.b    $80,$13,$BB,$BF,$A3     ; 0.5770835659
        dc.b    $80,$76,$38,$4E,$8A     ; 0.9617966735
        dc.b    $82,$38,$AA,$3B,$29     ; 2.885390082
        dc.b    0
psin:   dc.b    $84,$E6,$4D,$AF,$A6     ; -14.39396634
        dc.b    $86,$28,$0A,$03,$96     ; 42.00977931
        dc.b    $87,$99,$68,$97,$5F     ; -76.70427988
        dc.b    $87,$23,$35,$E0,$35     ; 81.60522617
        dc.b    $86,$A5,$5D,$E7,$29     ; -41.34170212
        dc.b    $83,$49,$0F,$DA,$A2     ; 6.283185307
        dc.b    0
csqrh:  dc.b    $80,$35,$04,$F3,$34     ; 0.7071067812
csqr2:  dc.b    $81,$35,$04,$F3,$34     ; 1.414213562
cln2:  dc.b    $80,$31,$72,$17,$F8     ; 0.6931471806
cinvln2:  dc.b    $81,$38,$AA,$3B,$29     ; 1.442695041
cinv2pi:  dc.b    $7E,$22,$F9,$83,$6E     ; 0.1591549431
cquart: dc.b    $7F,$00,$00,$00,$00     ; 0.25
cmhalf: dc.b    $7F,$FF,$FF,$FF,$FE     ; -.5 + 2^-32 (the bias)
