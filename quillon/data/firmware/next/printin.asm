; PRINT, INPUT, READ, DATA's pointer, DIM and the arrays, VARPTR.

; B = the sign of FAC: -1, 0 or 1. Clobbers A.
fsgnb:  SUBROUTINE
        clrb
        ldaa    FACEXP
        beq     .done
        ldaa    FACSGN
        asla                    ; C: negative
        sbcb    #0              ; 0 or -1
        orab    #1              ; 1 or -1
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
        jsr     putspace
        bra     .item
.string:
        bsr     printdsc
        bra     .item
.tab:   jsr     chrget
        jsr     getbyte
        pshb
        jsr     closeparen
        pulb
        bsr     .tabto
        bra     .item
.comma: ldab    #16
        bsr     .tabto
        bcs     .sep
        bsr     .cr             ; past the last zone: a new line
.sep:   jsr     chrget
        bne     .next
        bra     .end
.newline:
        bsr     .cr
.end:   clr     PRFLAG
        rts
.cr:    ldaa    #13
        jmp     putch
; Blanks up to column B: C clear when the output is there already.
.tabto: jsr     outcolumn
        sba
        bcc     .there
.pad:   jsr     putspace
        inca
        bne     .pad
.there: rts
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
        bsr     printdsc
        ldab    #';
        jsr     expect
.ask:   ldx     TXTPTR          ; the variable list, for a retry
        pshx
inputagain:
        pulx
        pshx
        stx     TXTPTR
        bsr     ask
        clr     INPFLG          ; typed answers
        bsr     readvars
        pulx
        rts

; "?" ("??" from ask2), a blank and a line typed: X = just before it. BREAK stops the
; program.
ask2:   bsr     .mark
ask:    bsr     .mark
        jsr     putspace
        jsr     getline
        bcs     .break
        ldx     #LINEBUF-1
        rts
.break: jmp     stopped
.mark:  ldaa    #'?
        jmp     putch

redotext:
        dc.b    "?REDO", 13, 0
extratext:
        dc.b    "?EXTRA IGNORED", 13, 0

; READ variables
read:   ldaa    #$FF
        staa    INPFLG
        ldx     DATPTR
; Assigns the items of the text at X (INPUT's answer or DATA) to the variables listed
; at TXTPTR. At the end of the items (0 or ":") INPUT asks "??" for more and READ
; moves to the next DATA. An INPUT answer that does not fit is asked again (?REDO).
readvars: SUBROUTINE
        pshx                    ; the next item (the subscripts may use any scratch)
.var:   jsr     getvar
        stx     FORPNT
        pulx
        ldd     TXTPTR          ; the variable list goes on here
        pshb
        psha
        stx     TXTPTR
        cpx     #LINEBUF-1      ; INPUT's first item
        beq     .item
        jsr     chrgot
        bne     .item
        tst     INPFLG
        bne     .scan
        bsr     ask2            ; INPUT: ask for the rest
        stx     TXTPTR
        bra     .item
.scan:  ldaa    0,x             ; READ: the next DATA statement
        beq     .endline
        inx
        cmpa    #TOK_DATA
        bne     .scan
        dex
        stx     TXTPTR
.item:  jsr     chrget          ; past the "," or to the first character
        ldab    VALTYP
        bne     .str
        jsr     fin
        jsr     chrgot
        beq     .stored
        cmpa    #',
        bne     .bad
.stored:
        jsr     assign
        ldx     TXTPTR          ; the next item
        pula
        pulb
        std     TXTPTR          ; back to the variables
        pshx
        jsr     chrgot
        beq     .done
        jsr     expectcomma
        bra     .var
.done:  pulx                    ; items left over
        tst     INPFLG
        bne     .read
        tst     0,x
        beq     .ok
        ldx     #extratext
        jmp     putstr
.read:  stx     DATPTR
.ok:    rts
.bad:   tst     INPFLG
        bne     .sn
        pulx                    ; the variable list
        pulx                    ; the return to INPUT
        ldx     #redotext
        jsr     putstr
        jmp     inputagain
.sn:    ldx     DATLIN          ; a bad DATA item: ?SN ERROR in the DATA line
        stx     CURLIN
        jmp     snerr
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
.str:   cmpa    #'"             ; a string: quoted, or up to the next "," (or ":" in
        bne     .plain          ; DATA); the blanks before it skipped
        jsr     strlit
        bra     .stored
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
        jsr     maketemp
        bra     .stored

; ---------------------------------------------------------------------------------------
; Arrays: name (2), size of the whole array (2), the number of dimensions (1), the size
; of each dimension (2 each, the last subscript's first), then the elements (5 bytes
; each, the first subscript counting fastest).

; DIM name(sizes) [, ...]
dim:    SUBROUTINE
        ldaa    #$FF
        staa    DIMFLG
        jsr     getvar
        clr     DIMFLG
        ldab    #',
        jsr     accept
        bcs     dim
        rts                     ; (anything else: ?SN ERROR from the statement loop)

; An array element: name in VARNAM, TXTPTR at "(": X = VARPNT = the element. The
; subscripts wait on the stack, the last one on top, over VALTYP, DIMFLG and the name
; (a subscript may hold an array reference of its own, which DIM does not create).
; DIMFLG is cleared on entry: an error leaves no DIM pending.
getarray: SUBROUTINE
        ldx     VARNAM
        pshx
        ldx     VALTYP          ; and DIMFLG
        pshx
        clr     DIMFLG
        clrb
.sub:   pshb
        jsr     chrget
        jsr     expr
        tsta
        bmi     .fc             ; 0 to 32767
        std     T0
        pulb
        ldx     T0
        pshx
        incb
        jsr     chrgot
        cmpa    #',
        beq     .sub
        stab    T3              ; the number of subscripts
        jsr     closeparen
        ldab    T3
        tsx
        abx
        abx
        ldd     0,x
        staa    VALTYP
        stab    OLDPTR          ; DIMFLG, whose global stays clear after an error
        ldd     2,x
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
.om:    jmp     omerr
.dd:    ldab    #ERR_DD
        jmp     error
.found: ldaa    OLDPTR
        bne     .dd
        ldab    4,x
        cmpb    T3
        beq     .index
.bs:    ldab    #ERR_BS
        jmp     error
.create:                        ; at the end of the arrays
        stx     VARPNT
        ldd     VARNAM
        std     0,x
        ldab    T3
        stab    4,x
        stab    T3+1
        ldab    #5
        abx                     ; the sizes
        clra
        std     T1              ; bytes of the elements so far: 5
.size:  ldd     #10             ; 10 on first use, else as DIM gives it
        tst     OLDPTR
        beq     .ten
        pula                    ; (DIM is done with its subscripts)
        pulb
.ten:   addd    #1
        std     0,x
        std     T0
        inx
        inx
        ldd     T1
        bsr     mul16
        bcs     .om
        std     T1
        dec     T3+1
        bne     .size
        stx     LINENUM         ; the first element
        addd    LINENUM
        bcs     .om
        std     T1              ; the end of the array
        jsr     roomfor
        ldx     VARPNT
        ldd     T1
        subd    VARPNT
        std     2,x
        ldx     T1
        stx     ARYEND
.zero:  dex
        clr     0,x
        cpx     LINENUM
        bne     .zero
        ldx     VARPNT
        tst     OLDPTR
        bne     .done
.index: ldab    #5              ; the element: index = index x size + subscript
        abx                     ; the sizes
        clra
        clrb
.ix:    std     T1              ; the index so far
        ldd     0,x
        std     T0              ; the size
        inx
        inx
        pula
        pulb                    ; the subscript
        std     T2
        subd    T0
        bcc     .bs             ; past the size
        ldd     T1
        bsr     mul16
        addd    T2
        dec     T3
        bne     .ix
        std     T1              ; 5 bytes an element, from the first
        asld
        asld
        addd    T1
        stx     T1
        addd    T1
        std     VARPNT
.done:  pulx                    ; VALTYP, DIMFLG and the name go
        pulx
        ldx     VARPNT
        rts

; D = D x T0, C set past 65535. Clobbers STRDSC to STRDSC+4.
mul16:  SUBROUTINE
        std     STRDSC
        tsta
        beq     .low
        ldab    T0              ; high x low: the other high byte must be 0
        bne     .ovf
        ldab    T0+1
        bra     .cross
.low:   ldaa    STRDSC+1        ; low x high
        ldab    T0
.cross: mul
        tsta
        bne     .ovf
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
        jsr     openparen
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
