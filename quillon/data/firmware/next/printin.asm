; PRINT, INPUT, READ, DATA's pointer, DIM and the arrays, VARPTR.

; A = the exponent of FAC, Z set when FAC is 0.
ftest:  ldaa    FACEXP
        rts
; B = the sign of FAC: -1, 0 or 1.
fsgnb:  SUBROUTINE
        clrb
        tst     FACEXP
        beq     .done
        incb
        tst     FACSGN
        bpl     .done
        ldab    #-1
.done:  rts
; FAC = ARG.
arg2fac: SUBROUTINE
        ldx     #7
.copy:  ldaa    ARGEXP-1,x
        staa    FACEXP-1,x
        dex
        bne     .copy
        rts

; ---------------------------------------------------------------------------------------
; PRINT [@ position,] items; LPRINT items. Items are expressions, ";" (nothing), ","
; (the next zone of 16 columns) and TAB(n).
lprint: inc     PRFLAG
print:  SUBROUTINE
        cmpa    #'@
        bne     .item
        jsr     chrget
        jsr     expr
        cmpa    #512/256
        bhs     fcerr4
        addd    #SCREEN
        std     CURPOS
        jsr     expectcomma
.item:  jsr     chrgot
        beq     .newline
.next:  cmpa    #';
        beq     .sep
        cmpa    #',
        beq     .comma
        cmpa    #TOK_TAB
        beq     .tab
        jsr     frmevl
        ldaa    VALTYP
        bne     .string
        jsr     fout
        jsr     putstr
        ldaa    #' 
        jsr     putch
        bra     .item
.string:
        jsr     printdsc
        bra     .item
.comma: jsr     outcolumn
        cmpa    #16
        bhs     .nl
.pad:   jsr     putspace
        jsr     outcolumn
        cmpa    #16
        bne     .pad
        bra     .sep
.nl:    ldaa    #13
        jsr     putch
.sep:   jsr     chrget
        bne     .next
        bra     .end
.tab:   jsr     chrget
        jsr     getbyte
        pshb
        jsr     closeparen
        pulb
.tabto: jsr     outcolumn
        cba
        bhs     .item
        jsr     putspace
        bra     .tabto
.newline:
        ldaa    #13
        jsr     putch
.end:   clr     PRFLAG
        rts
fcerr4: jmp     fcerr

; Prints the string of DSCPTR (and lets its temporary go).
printdsc: SUBROUTINE
        jsr     freetemp
        tstb
        beq     .done
.next:  ldaa    0,x
        jsr     putch
        inx
        decb
        bne     .next
.done:  rts

; ---------------------------------------------------------------------------------------
; INPUT ["prompt";] variables: "?" and the values typed, separated by commas.
input:  SUBROUTINE
        ldx     CURLIN          ; not in direct mode
        inx
        bne     .prog
        ldab    #ERR_ID
        jmp     error
.prog:  cmpa    #'"
        bne     .ask
        jsr     strlit
        jsr     printdsc
        ldab    #';
        jsr     expect
.ask:   ldx     TXTPTR          ; the variable list, for a retry
        pshx
.again: pulx
        pshx
        stx     TXTPTR
        ldaa    #'?
        jsr     putch
        jsr     putspace
        jsr     getline
        bcc     .read
        jmp     stopped         ; BREAK
.read:  ldx     #LINEBUF-1
        clr     INPFLG          ; typed answers
        jsr     readvars
        bcs     .again          ; ?REDO
        pulx
        rts

redotext:
        dc.b    "?REDO", 13, 0
extratext:
        dc.b    "?EXTRA IGNORED", 13, 0
datatext:
        dc.b    "??", 0

; Assigns the items of the text at X (INPUT's answer or DATA) to the variables listed
; at TXTPTR. INPUT asks "??" for more, READ moves to the next DATA. C set when an INPUT
; answer did not fit (?REDO printed).
readvars: SUBROUTINE
        stx     OLDPTR          ; the next item
.var:   jsr     getvar
        stx     FORPNT
        ldx     TXTPTR
        pshx                    ; the variable list goes on here
        ldx     OLDPTR
        stx     TXTPTR
        cpx     #LINEBUF-1      ; INPUT's first item
        beq     .item
        tst     0,x             ; at the end of the items?
        bne     .item
  tst     INPFLG
        bne     .nextdata
        ldaa    #'?             ; INPUT: ask for the rest
        jsr     putch
        jsr     putch
        jsr     putspace
        jsr     getline
        bcc     .typed
        jmp     stopped
.typed: ldx     #LINEBUF-1
        stx     TXTPTR
        bra     .item
.nextdata:
        jsr     finddata
.item:  jsr     chrget          ; past the "," or to the first character
        ldab    VALTYP
        bne     .str
        jsr     fin
        jsr     chrgot
        beq     .stored
        cmpa    #',
        beq     .stored
        tst     INPFLG
        bne     .sn
        pulx
        ldx     #redotext
        jsr     putstr
        sec
        rts
.sn:    ldx     DATLIN          ; a bad DATA item: ?SN ERROR in the DATA line
        stx     CURLIN
        jmp     snerr
.str:   jsr     getitem
.stored:
        ldx     TXTPTR
        stx     OLDPTR
        jsr     assign
        pulx
        stx     TXTPTR
        jsr     chrgot
        beq     .done
        jsr     expectcomma
        jmp     .var
.done:  ldx     OLDPTR          ; items left over
        tst     INPFLG
        bne     .read
        ldaa    0,x
        beq     .ok
        ldx     #extratext
        jsr     putstr
.ok:    clc
        rts
.read:  stx     DATPTR
        clc
        rts

; A string item at TXTPTR: quoted, or up to the next "," (or ":" in DATA); blanks
; before it skipped. DSCPTR = a temporary pointing at it.
getitem: SUBROUTINE
        jsr     chrgot
        ldx     TXTPTR
        cmpa    #'"
        bne     .plain
        jmp     strlit
.plain: stx     T0
        clrb
.len:   ldaa    0,x
        beq     .end
        cmpa    #',
        beq     .end
        cmpa    #':
        bne     .on
        tst     INPFLG
        bne     .end
.on:    inx
        incb
        bra     .len
.end:   stx     TXTPTR
        ldx     T0
        jmp     maketemp

; Moves OLDPTR (and TXTPTR) to the first item of the next DATA statement: ?OD ERROR
; when there is none.
finddata: SUBROUTINE
        ldx     OLDPTR
.scan:  ldaa    0,x
        beq     .endline
        inx
        cmpa    #TOK_DATA
        bne     .scan
        dex
        stx     OLDPTR
        stx     TXTPTR
        rts
.endline:
        ldd     1,x
        beq     .od
        ldd     3,x
        std     DATLIN
        ldab    #5
        abx
        bra     .scan
.od:    ldab    #ERR_OD
        jmp     error

; READ variables
read:   SUBROUTINE
        ldaa    #$FF
        staa    INPFLG
        ldx     DATPTR
        jmp     readvars

; RESTORE
restore:
        ldx     TXTTAB
        dex
        stx     DATPTR
        rts

; ---------------------------------------------------------------------------------------
; Arrays: name (2), size of the whole array (2), the number of dimensions (1), the size
; of each dimension (2 each), then the elements (5 bytes each).

; DIM name(sizes) [, ...]
dim:    SUBROUTINE
        ldaa    #$FF
        staa    DIMFLG
        jsr     getvar
        clr     DIMFLG
        jsr     chrgot
        beq     .done
        jsr     expectcomma
        bra     dim
.done:  rts

; An array element: name in VARNAM, TXTPTR at "(": X = VARPNT = the element. The
; subscripts wait on the stack, the last one on top, over the name and DIMFLG (a
; subscript may hold an array reference of its own).
getarray: SUBROUTINE
        ldx     VARNAM
        pshx
        ldaa    DIMFLG
        psha
        clrb
.sub:   pshb
        jsr     chrget
        jsr     frmnum
        jsr     fixd
        tsta
        bmi     .fc
        std     T0
        pulb
        ldx     T0
        pshx
        incb
        jsr     chrgot
        cmpa    #',
        beq     .sub
        pshb
        jsr     closeparen
        pulb
        stab    T3              ; the number of subscripts
        tsx
        abx
        abx
        ldaa    0,x
        staa    DIMFLG
        ldd     1,x
        std     VARNAM
        ldx     ARYTAB
.find:  cpx     ARYEND
        beq     .create
        ldd     0,x
        subd    VARNAM
        beq     .found
        stx     T0
        ldd     2,x
        addd    T0
        std     T0
        ldx     T0
        bra     .find
.fc:    jmp     fcerr
.dd:    ldab    #ERR_DD
        jmp     error
.om:    jmp     omerr
.bs2:   ldab    #ERR_BS
        jmp     error
.found: ldaa    DIMFLG
        bne     .dd
        ldab    4,x
        cmpb    T3
        bne     .bs2
        bra     .index
.create:
        stx     T2              ; the new array, at the end of the arrays
        ldd     VARNAM
        std     0,x
        ldab    T3
        stab    4,x
        stab    T3+1
        tsx                     ; the subscripts, the last first
        stx     OLDPTR
        ldx     T2
        ldab    #5
        abx                     ; where the sizes go, in that order
        ldd     #5
        std     T0              ; bytes of the elements so far
.dim:   pshx
        ldx     OLDPTR
        ldd     #10             ; 10 on first use, else as given
        tst     DIMFLG
        beq     .ten
        ldd     0,x
.ten:   addd    #1
        inx
        inx
        stx     OLDPTR
        pulx
        std     0,x
        inx
        inx
        jsr     mul16
        bcs     .om
        std     T0
        dec     T3+1
        bne     .dim
        stx     LINENUM         ; the first element
        ldd     LINENUM
        addd    T0
        bcs     .om
        std     T1              ; the end of the array
        jsr     roomfor
        ldx     T2
        ldd     T1
        subd    T2
        std     2,x
        ldx     T1
        stx     ARYEND
.zero:  dex
        clr     0,x
        cpx     LINENUM
        bne     .zero
        ldx     T2
        ldaa    DIMFLG
        bne     .drop
.index: stx     T2              ; the element: index = index x size + subscript
        ldab    #5
        abx
        stx     T1              ; the sizes
        clra
        clrb
        std     T0
        tsx
        stx     OLDPTR          ; the subscripts
        ldab    T3
        stab    T3+1
.ix:    ldx     T1
        ldd     0,x
        inx
        inx
        stx     T1
        std     STRDSC+2
        jsr     mul16
        std     T0
        ldx     OLDPTR
        ldd     0,x
        inx
        inx
        stx     OLDPTR
        subd    STRDSC+2
        bcc     .bs             ; past the size
        addd    STRDSC+2
        addd    T0
        std     T0
        dec     T3+1
        bne     .ix
        ldd     T0              ; 5 bytes an element, from the first
        asld
        asld
        addd    T0
        addd    T1
        std     VARPNT
.drop:  ldab    T3              ; the subscripts, DIMFLG and the name go
        aslb
        addb    #3
        tsx
        abx
        txs
        clr     VALTYP          ; the subscripts left their type there
        ldaa    VARNAM+1
        bpl     .number
        com     VALTYP
.number:
        ldx     VARPNT
        rts
.bs:    ldab    #ERR_BS
        jmp     error

; D = D x T0, C set past 65535.
mul16:  SUBROUTINE
        std     STRDSC
        tsta
        beq     .one
        ldab    T0
        bne     .ovf
.one:   ldaa    STRDSC          ; high x low
        ldab    T0+1
        mul
        tsta
        bne     .ovf
        stab    STRDSC+4
        ldaa    STRDSC+1        ; low x high
        ldab    T0
        mul
        tsta
        bne     .ovf
        addb    STRDSC+4
        bcs     .ovf
        stab    STRDSC+4
        ldaa    STRDSC+1        ; low x low
        ldab    T0+1
        mul
        adda    STRDSC+4
        rts
.ovf:   sec
        rts

; VARPTR(variable): the address of its value (a string's descriptor).
fnvarptr:
        ldab    #'(
        jsr     expect
        jsr     getvar
        pshx
        jsr     closeparen
        pula
        pulb
        clr     VALTYP
        jmp     givu

; POINT(x, y)
fnpoint:
        jsr     point
        jmp     givd
