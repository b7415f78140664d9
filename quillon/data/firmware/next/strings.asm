; Strings: descriptors (length, 0, address, 0), the temporaries of an expression, the
; string space at the top of memory and its garbage collection, and the string
; functions. A string variable's value is its descriptor; a literal in the program text
; stays there.

; A literal at TXTPTR (on its opening quote): a temporary that points into the text.
strlit: SUBROUTINE
        ldx     TXTPTR
        inx
        stx     T0
        clrb
.len:   ldaa    0,x
        beq     .end
        inx
        cmpa    #'"
        beq     .closed
        incb
        bra     .len
.closed:
        stx     TXTPTR
        bra     .make
.end:   stx     TXTPTR
.make:  ldx     T0
; A temporary of B bytes at X: DSCPTR, VALTYP string; ?ST ERROR when all are in use.
maketemp: SUBROUTINE
        stx     T0
        ldx     TEMPPT
        cpx     #STRTEMPEND
        bhs     .st
        stab    0,x
        clr     1,x
        ldd     T0
        std     2,x
        stx     DSCPTR
        ldab    #5
        abx
        stx     TEMPPT
        ldaa    #$FF
        staa    VALTYP
        rts
.st:    ldab    #ERR_ST
        jmp     error

; Lets go of the string of descriptor DSCPTR: B = its length, X = its address. A
; temporary on top is dropped, and its bytes too when they are the lowest string.
freetemp: SUBROUTINE
        ldx     DSCPTR
freedsc:
        stx     T0
        ldx     TEMPPT
        dex
        dex
        dex
        dex
        dex
        cpx     T0
        bne     .keep
        stx     TEMPPT
        ldd     2,x
        subd    FRESPC
        bne     .keep
        ldab    0,x
        clra
        addd    FRESPC
        std     FRESPC
.keep:  ldx     T0
        ldab    0,x
        ldx     2,x
        rts

; X = room for B bytes in the string space (collecting the garbage when it is full);
; ?OS ERROR when there is none.
getspace: SUBROUTINE
        clr     STRDSC+4        ; not collected yet
.try:   pshb
        stab    T0+1
        clr     T0
        ldd     FRESPC
        subd    T0
        bcs     .full
        std     T1
        subd    FRETOP
        bcs     .full
        ldd     T1
        std     FRESPC
        ldx     T1
        pulb
        rts
.full:  pulb
        tst     STRDSC+4
        bne     .os
        inc     STRDSC+4
        pshb
        jsr     collect
        pulb
        bra     .try
.os:    ldab    #ERR_OS
        jmp     error

; Copies B bytes from T2 to X; X ends past them.
copystr: SUBROUTINE
        tstb
        beq     .done
.next:  pshx
        ldx     T2
        ldaa    0,x
        inx
        stx     T2
        pulx
        staa    0,x
        inx
        decb
        bne     .next
.done:  rts

; The variable at FORPNT takes the string of DSCPTR: a literal in the program is pointed
; at, a fresh temporary is taken over, anything else is copied into the string space.
strassign: SUBROUTINE
        ldx     DSCPTR
        ldd     2,x
        subd    TXTTAB
        bcs     .copy
        ldd     2,x
        subd    VARTAB
        bcs     .point          ; in the program text
        ldd     2,x
        subd    FRETOP
        bcs     .copy
        ldd     TEMPPT
        subd    #5
        subd    DSCPTR
        bne     .copy           ; a variable's string: a copy of its own
.point: ldx     TEMPPT          ; the temporary goes, its bytes stay
        dex
        dex
        dex
        dex
        dex
        cpx     DSCPTR
        bne     .kept
        stx     TEMPPT
.kept:  ldx     DSCPTR
        ldab    0,x
        ldx     2,x
        pshx
        ldx     FORPNT
        stab    0,x
        clr     1,x
        pula
        pulb
        std     2,x
        rts
.copy:  ldab    0,x
        jsr     getspace        ; (may move the source)
        pshx
        ldx     DSCPTR
        ldx     2,x
        stx     T2
        ldx     DSCPTR
        ldab    0,x
        pulx
        pshx
        jsr     copystr
        jsr     freetemp
        pulx
        pshx
        ldx     FORPNT
        stab    0,x
        clr     1,x
        pula
        pulb
        std     2,x
        rts

; The left string (descriptor T2) joined with the right one (DSCPTR): a temporary;
; ?LS ERROR past 255 characters.
concat: SUBROUTINE
        ldx     T2
        stx     OLDPTR+0        ; (the collection keeps descriptors up to date)
        ldab    0,x
        ldx     DSCPTR
        addb    0,x
        bcs     .ls
        pshb
        ldx     OLDPTR          ; both temporaries stay claimed during the collection
        pshx
        jsr     getspace
        stx     T3
        pulx
        stx     OLDPTR
        ldd     2,x
        std     T2
        ldab    0,x
        ldx     T3
        jsr     copystr
        stx     T3
        ldx     DSCPTR
        ldd     2,x
        std     T2
        ldab    0,x
        ldx     T3
        jsr     copystr
        jsr     freetemp        ; the right one, then the left one
        ldx     OLDPTR
        jsr     freedsc
        pulb
        ldx     FRESPC
        jmp     maketemp
.ls:    ldab    #ERR_LS
        jmp     error

; Compares the left string (descriptor T2) with the right one (DSCPTR): B = -1, 0 or 1.
strcmp: SUBROUTINE
        jsr     freetemp
        stab    T3              ; right length
        stx     T1              ; right text
        ldx     T2
        jsr     freedsc
        stab    T3+1            ; left length
        stx     T2
.next:  tst     T3+1
        beq     .leftend
        tst     T3
        beq     .greater
        ldx     T2
        ldaa    0,x
        inx
        stx     T2
        ldx     T1
        cmpa    0,x
        bhi     .greater
        blo     .less
        inx
        stx     T1
        dec     T3
        dec     T3+1
        bra     .next
.leftend:
        clrb
        tst     T3
        beq     .done
.less:  ldab    #-1
        rts
.greater:
        ldab    #1
.done:  rts

; ---------------------------------------------------------------------------------------
; The garbage collection: the live strings move to the top of the string space, highest
; first, and their descriptors follow them.
collect: SUBROUTINE
        ldd     MEMSIZ
        addd    #1
        std     FRESPC          ; the new lowest string
        std     STRDSC          ; only strings below this are left to move
.pass:  clr     STRDSC+2        ; the best descriptor found (0 = none)
        clr     STRDSC+3
        ldd     FRETOP
        std     T3              ; the highest address found
        ldx     VARTAB          ; the simple variables
.simple:
        cpx     ARYTAB
        beq     .arrays
        tst     1,x
        bpl     .nextsimple
        pshx
        inx
        inx
        bsr     .consider
        pulx
.nextsimple:
        ldab    #7
        abx
        bra     .simple
.arrays:
        cpx     ARYEND
        beq     .temps
        stx     T2
        ldd     2,x
        addd    T2
        std     T1              ; the next array
        tst     1,x
        bpl     .nextarray
        ldab    4,x             ; the dimensions
        aslb
        addb    #5
        abx
.element:
        cpx     T1
        beq     .nextarray
        bsr     .consider
        ldab    #5
        abx
        bra     .element
.nextarray:
        ldx     T1
        bra     .arrays
.temps: ldx     #STRTEMPS
.temp:  cpx     TEMPPT
        beq     .move
        bsr     .consider
        ldab    #5
        abx
        bra     .temp
.move:  ldx     STRDSC+2
        beq     .done
        ldd     2,x
        std     T0              ; from
        std     STRDSC          ; the strings left lie below it
        ldab    0,x
        clra
        std     T2
        ldd     FRESPC
        subd    T2
        std     FRESPC
        std     2,x
        std     T1              ; to
        ldd     T2
        jsr     moveup
        bra     .pass
.done:  rts
; Keeps X (a descriptor) as the best when its string is the highest below STRDSC.
.consider:
        tst     0,x
        beq     .no
        ldd     2,x
        subd    STRDSC
        bcc     .no             ; moved already, or not in the string space
        ldd     2,x
        subd    T3
        bcs     .no
        ldd     2,x
        std     T3
        stx     STRDSC+2
.no:    rts

; ---------------------------------------------------------------------------------------
; The string functions.

; A string argument in parentheses: B = its length, X = its text (the temporary let go).
strarg: SUBROUTINE
        ldab    #'(
        jsr     expect
        jsr     frmstr
        jsr     closeparen
        jmp     freetemp

; LEN(s$)
fnlen:  bsr     strarg
        clr     VALTYP
        jmp     givb

; ASC(s$): the code of the first character (?FC ERROR when empty).
fnasc:  SUBROUTINE
        bsr     strarg
        clr     VALTYP
        tstb
        beq     .fc
        ldab    0,x
        jmp     givb
.fc:    jmp     fcerr

; VAL(s$): the number its text starts with, 0 when none.
fnval:  SUBROUTINE
        bsr     strarg
        clr     VALTYP
        pshx
        abx
        ldaa    0,x             ; the byte past the string is 0 while it is read
        psha
        clr     0,x
        pshx
        ldx     TXTPTR
        stx     T1
        tsx
        ldx     3,x
        dex
        stx     TXTPTR
        ldx     T1
        pshx
        jsr     chrget
        jsr     fin
        pulx
        stx     TXTPTR
        pulx
        pula
        staa    0,x
        pulx
        rts

; STR$(n): the number as PRINT shows it, without the trailing blank.
fnstr:  SUBROUTINE
        jsr     numarg
        jsr     fout
        stx     T2
        clrb
.len:   tst     0,x
        beq     .counted
        inx
        incb
        bra     .len
.counted:
        pshb
        jsr     getspace
        pulb
        pshx
        pshb
        jsr     copystr
        pulb
        pulx
        jmp     maketemp

; CHR$(n)
fnchr:  jsr     numarg
        jsr     fixb
onechar:
        pshb
        ldab    #1
        jsr     getspace
        pulb
        stab    0,x
        ldab    #1
        jmp     maketemp

; INKEY$: the key pressed, or an empty string.
fninkey: SUBROUTINE
        ldab    PENDKEY
        clr     PENDKEY
        tstb
        bne     .key
        jsr     inkey
        tab
        beq     .none
        cmpb    #3
        beq     .none
.key:   bra     onechar
.none:  jmp     maketemp        ; B = 0

; LEFT$(s$, n), RIGHT$(s$, n), MID$(s$, start [, n])
fnleft: SUBROUTINE
        bsr     substrargs
        clra                    ; from the start
        bra     substr
fnright:
        bsr     substrargs
        ldaa    T3+1            ; from length - n
        sba
        bcc     substr
        clra
        bra     substr
fnmid:  SUBROUTINE
        ldab    #'(
        jsr     expect
        jsr     frmstr
        ldx     DSCPTR
        pshx
        jsr     expectcomma
        jsr     getbyte
        tstb
        beq     fcerr3
        decb
        pshb
        ldab    #255
        jsr     chrgot
        cmpa    #',
        bne     .all
        jsr     chrget
        jsr     getbyte
.all:   pshb
        jsr     closeparen
        pulb
        pula                    ; the offset
        pulx
        stx     DSCPTR
        stab    T3
        psha
        jsr     freetemp
        stab    T3+1
        pula
        ldab    T3
        bra     substr2
; "(s$, n)": DSCPTR, T3 = n, T3+1 = the length; B = n.
substrargs:
        ldab    #'(
        jsr     expect
        jsr     frmstr
        ldx     DSCPTR
        pshx
        jsr     expectcomma
        jsr     getbyte
        pshb
        jsr     closeparen
        pulb
        pulx
        stx     DSCPTR
        stab    T3
        pshb
        jsr     freetemp
        stab    T3+1
        pulb
        rts
; The part of DSCPTR's string (length T3+1) from offset A, T3 bytes at most: a new
; temporary (a copy).
substr: ldab    T3
substr2:
        stab    T3
        cmpa    T3+1
        bls     .ok
        ldaa    T3+1
.ok:    staa    LINENUM         ; the offset
        ldab    T3+1
        subb    LINENUM         ; characters from there on
        cmpb    T3
        bls     .count
        ldab    T3
.count: stab    T3
        jsr     getspace        ; the argument's bytes may lie just under: copy downward
        stx     T1
        ldx     DSCPTR
        ldx     2,x
        ldab    LINENUM
        abx
        stx     T0              ; from
        ldab    T3
        clra
        jsr     moveup
        ldx     T1
        ldab    T3
        jmp     maketemp
fcerr3: jmp     fcerr
