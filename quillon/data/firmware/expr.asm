; Expressions: 16-bit integers, D holds the value.
;
; expr    = and {OR and}
; and     = compare {AND compare}
; compare = sum [(= < > <> <= >=) sum]        true is -1, false 0
; sum     = term {(+ -) term}
; term    = unary {(* /) unary}
; unary   = - unary | + unary | NOT unary | primary
; primary = number | variable | (expr) | function

expr:   SUBROUTINE
        sts     T0              ; nesting stops before the stack meets the frames
        ldd     T0
        subd    STKLIM
        bcs     .deep
        bsr     andexpr
.more:  pshb
        psha
        jsr     peekch
        cmpa    #TK_OR
        bne     .done
        jsr     getch
        bsr     andexpr
        tsx
        oraa    0,x
        orab    1,x
        ins
        ins
        bra     .more
.done:  pula
        pulb
        rts
.deep:  jmp     omerr

andexpr: SUBROUTINE
        bsr     compare
.more:  pshb
        psha
        jsr     peekch
        cmpa    #TK_AND
        bne     .done
        jsr     getch
        bsr     compare
        tsx
        anda    0,x
        andb    1,x
        ins
        ins
        bra     .more
.done:  pula
        pulb
        rts

; Relations: bit 0 "<", bit 1 "=", bit 2 ">".
compare: SUBROUTINE
        bsr     sum
        pshb
        psha
        clr     T1
.op:    jsr     peekch
        ldab    #1
        cmpa    #'<
        beq     .add
        ldab    #2
        cmpa    #'=
        beq     .add
        ldab    #4
        cmpa    #'>
        bne     .opdone
.add:   orab    T1
        stab    T1
        jsr     getch
        bra     .op
.opdone:
        ldaa    T1
        bne     .relation
        pula
        pulb
        rts
.relation:
        psha                    ; the relation, above the left operand
        bsr     sum
        std     T0
        pula
        staa    T1
        pula
        pulb
        subd    T0
        blt     .less
        beq     .equal
        ldaa    #4
        bra     .test
.less:  ldaa    #1
        bra     .test
.equal: ldaa    #2
.test:  anda    T1
        beq     .false
        ldd     #$FFFF
        rts
.false: clra
        clrb
        rts

sum:    SUBROUTINE
        bsr     term
.more:  pshb
        psha
        jsr     peekch
        cmpa    #'+
        beq     .plus
        cmpa    #'-
        beq     .minus
        pula
        pulb
        rts
.plus:  jsr     getch
        bsr     term
        tsx
        addd    0,x
        ins
        ins
        bra     .more
.minus: jsr     getch
        bsr     term
        std     T0
        pula
        pulb
        subd    T0
        bra     .more

term:   SUBROUTINE
        bsr     unary
.more:  pshb
        psha
        jsr     peekch
        cmpa    #'*
        beq     .times
        cmpa    #'/
        beq     .divide
        pula
        pulb
        rts
.times: jsr     getch
        bsr     unary
        std     T0
        pula
        pulb
        jsr     multiply
        bra     .more
.divide:
        jsr     getch
        bsr     unary
        std     T0
        pula
        pulb
        jsr     divide
        bra     .more

unary:  SUBROUTINE
        jsr     peekch
        cmpa    #'-
        beq     .minus
        cmpa    #'+
        beq     .plus
        cmpa    #TK_NOT
        beq     .not
        bra     primary
.minus: jsr     getch
        bsr     unary
        jmp     negate
.plus:  jsr     getch
        bra     unary
.not:   jsr     getch
        bsr     unary
        coma
        comb
        rts

primary: SUBROUTINE
        jsr     getch
        cmpa    #'0
        blo     .notnum
        cmpa    #'9
        bhi     .notnum
        dex
        jsr     parsenumber
        stx     TXTPTR
        rts
.notnum:
        cmpa    #'(
        beq     .paren
        cmpa    #'A
        blo     .notvar
        cmpa    #'Z
        bhi     .notvar
        suba    #'A
        asla
        tab
        ldx     #VARS
        abx
        ldd     0,x
        rts
.paren: jsr     expr
        jmp     closeparen
.notvar:
        cmpa    #TK_PEEK
        blo     .bad
        cmpa    #TK_MEM
        bhi     .bad
        suba    #TK_PEEK
        asla
        tab
        ldx     #functions
        abx
        ldx     0,x
        jmp     0,x
.bad:   jmp     snerr

functions:
        dc.w    peek, usr, point, rnd, abs, sgn, key, mem

; An argument in parentheses.
argument:
        ldab    #'(
        jsr     expect
        jsr     expr
; Takes a ")", keeping D.
closeparen:
        pshb
        psha
        ldab    #')
        jsr     expect
        pula
        pulb
        rts

; PEEK(address)
peek:   bsr     argument
        std     T0
        ldx     T0
        ldab    0,x
        clra
        rts

; USR(address): calls machine code; its D is the value.
usr:    bsr     argument
        std     T0
        ldx     T0
        jsr     0,x
        pshb
        ldab    #$FF
        stab    P1DATA
        pulb
        rts

; RND(n): a number from 1 to n.
rnd:    SUBROUTINE
        bsr     argument
        subd    #0
        ble     .bad
        std     T0
        ldd     SEED
        bne     .seeded
        incb
.seeded:
        asld                    ; xorshift: x ^= x << 7; x ^= x >> 9; x ^= x << 8
        asld
        asld
        asld
        asld
        asld
        asld
        eora    SEED
        eorb    SEED+1
        std     SEED
        lsra
        eora    SEED+1
        staa    SEED+1
        eora    SEED
        staa    SEED
        ldd     SEED
        std     T1
        jsr     udivide
        addd    #1
        rts
.bad:   jmp     fcerr

; ABS(n)
abs:    bsr     argument
        tsta
        bpl     .done
        jmp     negate
.done:  rts

; SGN(n): -1, 0 or 1.
sgn:    SUBROUTINE
        bsr     argument
        tsta
        bmi     .minus
        subd    #0
        beq     .done
        ldd     #1
.done:  rts
.minus: ldd     #$FFFF
        rts

; KEY: the code of a key typed (0 if none).
key:    jsr     inkey
        cmpa    #3
        bne     .notbreak
        jmp     dobreak
.notbreak:
        tab
        clra
        rts

; MEM: free bytes.
mem:    jmp     freebytes

; ---------------------------------------------------------------------------------------

; Reads the decimal number at X into D (0-65535), X past it; ?OV ERROR when too large.
parsenumber: SUBROUTINE
        clr     T0
        clr     T0+1
.digit: ldaa    0,x
        suba    #'0
        cmpa    #9
        bhi     .done
        staa    T1
        ldd     T0
        asld
        bcs     .over
        std     T2
        asld
        bcs     .over
        asld
        bcs     .over
        addd    T2
        bcs     .over
        addb    T1
        adca    #0
        bcs     .over
        std     T0
        inx
        bra     .digit
.done:  ldd     T0
        rts
.over:  jmp     overr

; D = -D
negate: coma
        comb
        addd    #1
        rts

; D = D * T0 (the low 16 bits).
multiply:
        std     T1
        ldaa    T1+1
        ldab    T0+1
        mul
        std     T2
        ldaa    T1
        ldab    T0+1
        mul
        addb    T2
        stab    T2
        ldaa    T1+1
        ldab    T0
        mul
        addb    T2
        stab    T2
        ldd     T2
        rts

; D = D / T0, signed, rounded toward zero; ?/0 ERROR for a zero divisor.
divide: SUBROUTINE
        std     T1
        ldd     T0
        beq     .zero
        clr     NEGFLAG
        tsta
        bpl     .pdivisor
        com     NEGFLAG
        jsr     negate
        std     T0
.pdivisor:
        ldd     T1
        bpl     .pdividend
        com     NEGFLAG
        jsr     negate
        std     T1
.pdividend:
        bsr     udivide
        ldd     T1
        tst     NEGFLAG
        beq     .done
        jmp     negate
.done:  rts
.zero:  jmp     dzerr

; Unsigned T1 / T0: quotient in T1, remainder in D.
udivide: SUBROUTINE
        clra
        clrb
        ldx     #16
.bit:   asl     T1+1
        rol     T1
        rolb
        rola
        subd    T0
        bcs     .restore
        inc     T1+1
        bra     .next
.restore:
        addd    T0
.next:  dex
        bne     .bit
        rts
