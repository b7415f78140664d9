; Strings: descriptors (length, 0, address, 0), the temporaries of an expression, the
; string space at the top of memory and its garbage collection, and the string
; functions. A string variable's value is its descriptor; a literal in the program text
; stays there.

; A literal at TXTPTR (on its opening quote): a temporary that points into the text.
strlit: SUBROUTINE
        ldx     TXTPTR
        inx
        pshx
        clrb
.len:   ldaa    0,x
        beq     .end
        inx
        cmpa    #'"
        beq     .end
        incb
        bra     .len
.end:   stx     TXTPTR
        pulx
; A temporary of B bytes at X: DSCPTR, VALTYP string; ?ST ERROR when all are in use.
maketemp: SUBROUTINE
        stx     T0
        ldx     TEMPPT
        cpx     #STRTEMPEND
        bhs     .st
        stx     DSCPTR
        stab    0,x
        ldd     T0
        std     2,x
        ldab    #5
        abx
        stx     TEMPPT
        ldaa    #$FF
        staa    VALTYP
        rts
.st:    ldab    #ERR_ST
        jmp     error

; The variable at FORPNT takes the string of DSCPTR: a literal in the program is pointed
; at, a fresh temporary is taken over, anything else is copied into the string space.
strassign: SUBROUTINE
        ldx     DSCPTR
        ldd     2,x
        subd    TXTTAB
        bcs     .copy
        ldd     2,x
        subd    VARTAB
        bcs     .take           ; in the program text
        ldd     2,x
        subd    FRETOP
        bcs     .copy
        bsr     poptemp
        beq     .took           ; a temporary of its own: its bytes are taken
.copy:  ldab    0,x
        jsr     getspace        ; (the collection may move the source)
        stx     T3
        ldx     DSCPTR
        bsr     append
        bsr     freetemp        ; (its bytes lie above the copy: FRESPC stays)
        ldx     FRESPC
        bra     .store
.take:  bsr     poptemp
.took:  bsr     dscload
.store: pshx
        ldx     FORPNT
        stab    0,x
        pula
        pulb
        std     2,x
        rts

; Lets go of the string of descriptor DSCPTR: B = its length, X = its address. A
; temporary on top is dropped, and its bytes too when they are the lowest string.
freetemp:
        ldx     DSCPTR
freedsc: SUBROUTINE
        bsr     poptemp
        bne     dscload
        ldd     2,x
        subd    FRESPC
        bne     dscload
        ldab    0,x
        clra
        addd    FRESPC
        std     FRESPC
; B = the length and X = the address of descriptor X.
dscload:
        ldab    0,x
        ldx     2,x
        rts
; Drops descriptor X (Z set) when it is the temporary on top; keeps X.
poptemp:
        ldd     TEMPPT
        subd    #5
        stx     T0
        subd    T0
        bne     .keep
        stx     TEMPPT
        clra
.keep:  rts

; Copies the string of descriptor X to T3 on; T3 ends past it.
append: bsr     dscload
        stx     T2
        ldx     T3
        bsr     copystr
        stx     T3
        rts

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

; The left string (descriptor T2) joined with the right one (DSCPTR): a temporary;
; ?LS ERROR past 255 characters.
concat: SUBROUTINE
        ldx     DSCPTR
        ldab    0,x
        ldx     T2
        addb    0,x
        bcs     lserr
        pshb
        pshx                    ; the left one stays claimed through a collection
        bsr     getspace
        stx     T3
        pulx
        pshx
        bsr     append          ; the left one
        ldx     DSCPTR
        bsr     append          ; the right one
        bsr     freetemp        ; the right one, then the left one
        pulx
        bsr     freedsc
        pulb
        ldx     FRESPC
        jmp     maketemp

; Compares the left string (descriptor T2) with the right one (DSCPTR): B = -1, 0 or 1.
strcmp: SUBROUTINE
        bsr     freetemp
        stab    T3              ; right length
        stx     T1              ; right text
        ldx     T2
        bsr     freedsc
        stab    T3+1            ; left length
        stx     T2
        cmpb    T3              ; the shorter length's characters first
        bls     .next
        ldab    T3
.next:  tstb
        beq     .lengths
        ldx     T2
        ldaa    0,x
        inx
        stx     T2
        ldx     T1
        cmpa    0,x
        bne     .differ
        inx
        stx     T1
        decb
        bra     .next
.lengths:                       ; alike so far: the longer one is greater
        ldaa    T3+1
        cmpa    T3
        beq     .done           ; (B = 0)
.differ:
        ldab    #1              ; (C kept: set when the left one is less)
        bcc     .done
        ldab    #-1
.done:  rts

; X = room for B bytes in the string space (collecting the garbage when it is full);
; ?OS ERROR when there is none. Keeps B.
getspace: SUBROUTINE
        bsr     .take
        bcc     .done
        pshb
        bsr     collect
        pulb
        bsr     .take
        bcs     oserr
.done:  rts
lserr:  ldab    #ERR_LS
        dc.b    $8C             ; (skips the next load)
oserr:  ldab    #ERR_OS
        jmp     error
; C clear: X = FRESPC = B bytes lower.
.take:  pshb
        clra
        negb
        sbca    #0              ; D = -B
        addd    FRESPC
        std     T1
        subd    FRETOP
        pulb
        bcs     .full
        ldx     T1
        stx     FRESPC
.full:  rts

; ---------------------------------------------------------------------------------------
; The garbage collection: the live strings move to the top of the string space, highest
; first, and their descriptors follow them.
collect: SUBROUTINE
        ldx     T2              ; kept for the callers of getspace
        pshx
        ldx     T3
        pshx
        ldx     MEMSIZ
        inx
        stx     FRESPC          ; the new lowest string
        stx     STRDSC          ; only strings below this are left to move
.pass:  clra
        clrb
        std     STRDSC+2        ; the best descriptor found (0 = none)
        ldd     FRETOP
        std     T3              ; the highest address found
        ldx     VARTAB          ; the simple variables
.simple:
        cpx     ARYTAB
        beq     .arrays
        tst     1,x
        inx
        inx                     ; the value (N kept)
        bpl     .nextsimple
        bsr     .consider
.nextsimple:
        ldab    #5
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
        bsr     .range
.nextarray:
        ldx     T1
        bra     .arrays
.temps: ldx     TEMPPT
        stx     T1
        ldx     #STRTEMPS
        bsr     .range
.move:  ldx     STRDSC+2
        beq     .done
        ldd     2,x
        std     T0              ; from
        std     STRDSC          ; the strings left lie below it
        ldd     FRESPC
        subb    0,x
        sbca    #0
        std     FRESPC
        std     2,x
        std     T1              ; to
        ldab    0,x
        clra
        jsr     moveup
        bra     .pass
.done:  pulx
        stx     T3
        pulx
        stx     T2
        rts
; Considers the descriptors from X up to T1.
.range: cpx     T1
        beq     .no
        bsr     .consider
        ldab    #5
        abx
        bra     .range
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
strarg: bsr     strparen
        jsr     closeparen
        clr     VALTYP          ; the functions that take one give a number
        jmp     freetemp

; LEN(s$)
fnlen:  bsr     strarg
givb3:  jmp     givb

; ASC(s$): the code of the first character (?FC ERROR when empty).
fnasc:  bsr     strarg
        tstb
        beq     fcerr3
        ldab    0,x
        bra     givb3

; VAL(s$): the number its text starts with, 0 when none. The byte after the text is 0
; while it is read.
fnval:  SUBROUTINE
        bsr     strarg
        stx     T0              ; (B holds the length)
        ldx     TXTPTR
        pshx
        ldx     T0
        stx     TXTPTR
        abx
        ldaa    0,x
        psha
        pshx
        clr     0,x
        jsr     chrgot
        jsr     fin
        pulx
        pula
        staa    0,x
        pulx
        stx     TXTPTR
        rts

; STR$(n): the number as PRINT shows it, without the trailing blank.
fnstr:  SUBROUTINE
        jsr     numarg
        jsr     fout            ; X = FBUFFR
        stx     T2
        clrb
.len:   tst     0,x
        beq     newstr
        inx
        incb
        bra     .len
; A new temporary: B bytes copied from T2 into the string space.
newstr: jsr     getspace
        pshb
        jsr     copystr
        pulb
        ldx     FRESPC
        jmp     maketemp

; "(" and a string expression.
strparen:
        jsr     openparen
        jmp     frmstr
fcerr3: jmp     fcerr

; CHR$(n)
fnchr:  jsr     numarg
        jsr     fixb
onechar:
        stab    LINENUM
        ldx     #LINENUM
        stx     T2
        ldab    #1
        bra     newstr

; INKEY$: the key pressed, or an empty string.
fninkey: SUBROUTINE
        ldab    PENDKEY
        clr     PENDKEY
        tstb
        bne     onechar
        jsr     inkey
        tab
        beq     .none
        cmpb    #3
        bne     onechar
        clrb
.none:  bra     newstr          ; (0 bytes: an empty string)

; "(" string "," byte: DSCPTR = the string, B = the byte; its ")" still to come.
sargs:  bsr     strparen
; "," byte: B, DSCPTR kept.
commabyte:
        ldx     DSCPTR
        pshx
        jsr     expectcomma
        jsr     getbyte
        pulx
        stx     DSCPTR
        rts

; LEFT$(s$, n), RIGHT$(s$, n), MID$(s$, start [, n])
fnright:
        bsr     sargs
        ldx     DSCPTR
        ldaa    0,x
        sba                     ; from length - n
        bcc     substr
        dc.b    $8C             ; (skips the next BSR) past the start: as LEFT$
fnleft: bsr     sargs
        clra                    ; from the start
        bra     substr
fnmid:  SUBROUTINE
        bsr     sargs
        tstb
        beq     fcerr3
        decb
        pshb
        ldab    #255
        jsr     chrgot
        cmpa    #',
        bne     .all
        bsr     commabyte
.all:   pula
; The part of DSCPTR's string from offset A, B characters at most, after the ")": a new
; temporary (a copy).
substr: SUBROUTINE
        stab    T3
        psha
        jsr     closeparen
        jsr     freetemp        ; B = the length
        pula
        cba
        bls     .in
        tba                     ; past the end: at the end
.in:    staa    LINENUM         ; the offset
        nega
        aba                     ; characters from there
        cmpa    T3
        bhs     .count
        staa    T3
.count: ldab    T3
        jsr     getspace        ; the argument's bytes may lie just under: copy downward
        stx     T1
        ldx     DSCPTR          ; (a collection may have moved a variable's string)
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
