; Expressions: operators by precedence, operands, variables and the functions.
;
; A number is left in the floating accumulator (VALTYP 0), a string as the address of its
; descriptor in DSCPTR (VALTYP $FF).

PREC_REL        equ     $64
PREC_NOT        equ     $5A
PREC_NEG        equ     $7D

; ---------------------------------------------------------------------------------------
; Variables.

; Finds (or creates) the variable or array element named at TXTPTR: X = VARPNT = its
; value, VALTYP its type.
getvar: SUBROUTINE
        bsr     chrgot
        jsr     isletter
        bcc     .sn
        staa    VARNAM
        clrb
        stab    VARNAM+1
        stab    VALTYP
        bsr     chrget
        bcs     .second
        jsr     isletter
        bcc     .named
.second:
        staa    VARNAM+1
.more:  bsr     chrget          ; further letters and digits do not count
        bcs     .more
        jsr     isletter
        bcs     .more
.named: cmpa    #'$
        bne     .kind
        com     VALTYP
        ldab    VARNAM+1
        orab    #$80
        stab    VARNAM+1
        bsr     chrget
.kind:  cmpa    #'(
        bne     .simple
        ldaa    SUBFLG
        bne     .simple
        jmp     getarray
.simple:
        ldx     VARTAB
.find:  cpx     ARYTAB
        beq     .create
        ldd     0,x
        subd    VARNAM
        beq     .found
        ldab    #7
        abx
        bra     .find
.found: inx
        inx
        stx     VARPNT
        rts
.sn:    jmp     snerr
.create:                        ; 7 bytes more: the arrays move up
        ldab    #7
        stx     T0              ; (X = ARYTAB, where the search ended)
        abx
        stx     T1              ; the new start of the arrays
        ldx     ARYEND
        abx
        stx     T2              ; their new end
        ldd     T2
        jsr     roomfor
        ldd     T2
        subd    T1
        jsr     moveup          ; (T0 and T1 as they were)
        ldx     T1
        stx     ARYTAB
        ldx     T2
        stx     ARYEND
        ldx     T0              ; the name, the value 0 (an empty string)
        ldd     VARNAM
        std     0,x
        clra
        clrb
        std     2,x
        std     4,x
        staa    6,x
        bra     .found

; ---------------------------------------------------------------------------------------
; An operand at TXTPTR.
operand: SUBROUTINE
        clrb
        stab    VALTYP
        jsr     chrgot
        bcs     .number
        cmpa    #'.
        beq     .number
        cmpa    #'"
        beq     .literal
        cmpa    #TOK_MINUS
        beq     .negate
        cmpa    #TOK_PLUS
        beq     .plus
        cmpa    #'(
        beq     parens
        cmpa    #TOK_NOT
        beq     .not
        cmpa    #TOK_SGN
        bhs     .function
.variable:                      ; (getvar checks for the letter)
        jsr     getvar
        ldaa    VALTYP
        bne     .strvar
        jmp     fload           ; X = the value
.strvar:
        stx     DSCPTR
        rts
.number:
        jmp     fin
.literal:
        jmp     strlit
.plus:  jsr     chrget
        bra     operand
.negate:
        ldab    #PREC_NEG
        bsr     .unary
        jmp     fneg
.not:   ldab    #PREC_NOT
        bsr     .unary
        jsr     fixd
        coma
        comb
        jmp     givd
.function:
        cmpa    #TOK_MEM
        bhi     snerr4
        asla                    ; (the token's top bit goes)
        tab
        ldx     #functable-(TOK_SGN-$80)*2
        abx
        ldx     0,x
        pshx                    ; the function, entered past its token
        jsr     chrget
        cmpb    #(TOK_PEEK-$80)*2
        bls     numarg          ; SGN to PEEK: one number in parentheses, in FAC
        rts
; The operand of a prefix operator binding as tight as B: a number.
.unary: jsr     chrget          ; (keeps B)
        bsr     evalprec
        bra     chknum
snerr4: jmp     snerr

; "(" expression ")".
parens: jsr     chrget
        bsr     frmevl
closeparen:
        ldab    #')
        jmp     expect

; A numeric function's argument in parentheses: FAC.
numarg: SUBROUTINE
        jsr     openparen
        bsr     frmnum
        bra     closeparen

; PEEK(address), with its argument in FAC.
fnpeek: jsr     fixu
        std     T0
        ldx     T0
        ldab    0,x
        jmp     givb

; MEM: the bytes free.
fnmem:  jsr     freebytes
        jmp     givd

; ---------------------------------------------------------------------------------------
; Expressions.

; A numeric expression: FAC; ?TM ERROR for a string.
frmnum: bsr     frmevl
chknum: tst     VALTYP
        bne     tmerr2
        rts
; A string expression: DSCPTR; ?TM ERROR for a number.
frmstr: bsr     frmevl
chkstr: tst     VALTYP
        beq     tmerr2
        rts
tmerr2: jmp     tmerr

; Platform glue: a byte (0-255) and an address (0-65535) from the text.
getbyte:
        bsr     frmnum
        jmp     fixb
expr:   bsr     frmnum
        jmp     fixu

evaldeep:
        jmp     omerr

; Evaluates the expression at TXTPTR.
frmevl: clrb
; ... taking only the operators that bind tighter than precedence B.
evalprec: SUBROUTINE
        pshb
        ldd     ARYEND          ; nesting stops before the stack meets the variables
        addd    #STACKROOM
        sts     T0
        subd    T0
        bhi     evaldeep
        jsr     operand
.next:  jsr     chrgot
        clr     RELOP
.rel:   cmpa    #TOK_GREATER    ; > = < in any combination
        blo     .arith
        cmpa    #TOK_LESS
        bhi     .arith
        tsx                     ; a comparison: only when the caller's operators bind less
        ldab    0,x
        cmpb    #PREC_REL
        bhs     .done
        suba    #TOK_GREATER-1  ; RELOP bits: 1 >, 2 =, 4 <
        cmpa    #3
        bne     .bit
        inca
.bit:   oraa    RELOP
        staa    RELOP
        jsr     chrget
        bra     .rel
.arith: tst     RELOP
        bne     .relop
        suba    #TOK_PLUS
        bcs     .done
        cmpa    #TOK_OR-TOK_PLUS
        bhi     .done
        ldx     #precedences
        tab
        abx
        ldab    0,x             ; the operator's precedence
        bra     .binary
.relop: ldaa    #7              ; the code of a comparison
        ldab    #PREC_REL
.binary:
        tsx
        cmpb    0,x
        bls     .done           ; the caller's operator binds as tight: left to right
        psha                    ; the operator
        ldaa    RELOP
        psha
        stab    OPPREC
        ldaa    VALTYP          ; the left operand under them: 5 bytes of a number or
        bne     .pushstr        ; the descriptor address, then its type
        bsr     pushfac
        bra     .pushtype
.pushstr:
        ldx     DSCPTR
        pshx
.pushtype:
        ldaa    VALTYP
        psha
        ldaa    RELOP
        bne     .right          ; the comparison signs are already taken
        jsr     chrget          ; past the operator
.right: ldab    OPPREC
        bsr     evalprec
        bsr     popleft         ; ARG, or T2 = the left string's descriptor
        pula
        staa    RELOP
        pula
        bsr     applyop
        bra     .next
.done:  pulb
        rts

; Pushes FAC (5 bytes) under the caller's return address.
pushfac:
        pulx
        des
        des
        des
        des
        des
        pshx
        tsx
        inx
        inx
        jmp     fstore

; Pops the left operand pushed by evalprec: a number into ARG, a string's descriptor
; into T2. The types must agree (?TM ERROR). C set: strings.
popleft: SUBROUTINE
        pulx
        stx     T1
        pula
        cmpa    VALTYP
        bne     tmerr5
        tsta
        bne     .string
        tsx
        jsr     aload
        ins
        ins
        ins
        ins
        ins
        clc
        bra     .back
.string:
        pulx
        stx     T2
        sec
.back:  ldx     T1
        jmp     0,x

; Applies operator A (0 "+" ... 6 OR, 7 a comparison with RELOP) to the left operand
; (ARG or T2) and the right one (FAC or DSCPTR); C set for strings.
applyop: SUBROUTINE
        bcs     .strings
        asla
        tab
        ldx     #.ops
        abx
        ldx     0,x
        jmp     0,x
.ops:   dc.w    fadd, fsub, fmul, fdiv, fpow, andop, orop, .numcmp
.numcmp:
        jsr     fcmpa           ; B = the sign of left - right
        bra     relresult
.strings:
        cmpa    #7
        beq     .strcmp
        tsta
        bne     tmerr5          ; strings only add and compare
        jmp     concat
tmerr5: jmp     tmerr
.strcmp:
        jsr     strcmp
; FAC = -1 when the comparison B (-1, 0, 1) is one RELOP asks for, else 0.
relresult:
        clr     VALTYP
        incb                    ; 0 <, 1 =, 2 >
        ldaa    #8
.shift: lsra                    ; the bit: 4 <, 2 =, 1 >
        decb
        bpl     .shift
        anda    RELOP
        beq     .give
        ldaa    #$FF
.give:  tab
givd2:  jmp     givd

; AND and OR on 16-bit integers.
andop:  SUBROUTINE
        bsr     intpair
        anda    T0
        andb    T0+1
        bra     givd2
orop:   bsr     intpair
        oraa    T0
        orab    T0+1
        bra     givd2
; D = FAC as an integer, T0 = ARG as an integer.
intpair:
        ldx     #STRDSC         ; the right one waits there: fixd may spoil ARG
        jsr     fstore
        jsr     arg2fac
        jsr     fixd
        std     T0
        ldx     #STRDSC
        jsr     fload
        jmp     fixd

; Operator precedences, by token from "+" to "OR".
precedences:
        dc.b    $79, $79, $7B, $7B, $7F, $50, $46
functable:
        dc.w    fsgn, fint, fabs, USRVEC, frnd, fsqr, flog, fexp, fsin, fcos
        dc.w    ftan, fnpeek, fnlen, fnstr, fnval, fnasc, fnchr, fnleft, fnright
        dc.w    fnmid, fnpoint, fnvarptr, fninkey, fnmem
