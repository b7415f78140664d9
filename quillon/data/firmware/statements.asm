; The statements. Each is called with TXTPTR just past its token and returns with
; TXTPTR at the end of the statement.

; PRINT [items]: strings, numbers, ";" to join, "," to the next 16-column zone,
; @position to place the cursor.
print:  SUBROUTINE
.item:  jsr     atend
        beq     .newline
        cmpa    #';
        beq     .semi
        cmpa    #',
        beq     .comma
        cmpa    #'"
        beq     .string
        cmpa    #'@
        beq     .at
        jsr     expr
        jsr     putnumber
        bra     .item
.semi:  jsr     getch
.more:  jsr     atend
        bne     .item
        rts
.comma: jsr     getch
.pad:   jsr     putspace
        jsr     outcolumn
        anda    #15
        bne     .pad
        bra     .more
.string:
        jsr     getch
        jsr     putquoted
        bra     .item
.at:    jsr     getch
        jsr     expr
        cmpa    #>512
        bhs     .bad
        addd    #SCREEN
        std     CURPOS
        ldab    #',
        jsr     accept
        bra     .more
.bad:   jmp     fcerr
.newline:
        ldaa    #13
        jmp     putch

; Prints the text at TXTPTR up to a closing quote (taken) or the end of the line.
putquoted: SUBROUTINE
        ldx     TXTPTR
.next:  ldaa    0,x
        beq     .done
        inx
        cmpa    #'"
        beq     .done
        jsr     putch
        bra     .next
.done:  stx     TXTPTR
        rts

; LPRINT: PRINT to the printer.
lprint: inc     PRFLAG
        bsr     print
        clr     PRFLAG
        rts

; INPUT ["prompt";] variable [, variable ...]
input:  SUBROUTINE
        ldx     CURLIN
        bne     .program
        jmp     iderr           ; the answer would overwrite the command line
.program:
        jsr     peekch
        cmpa    #'"
        bne     .vars
        jsr     getch
        bsr     putquoted
        ldab    #';
        jsr     accept
        bcs     .vars
        jsr     expectcomma
.vars:  ldx     TXTPTR
        stx     INPSTART
.ask:   ldx     #asktext
.prompt:
        jsr     putstr
        jsr     getline
        bcc     .typed
        jmp     dobreak
.typed: ldx     #LINEBUF
        stx     INPTR
.var:   jsr     getvar
        pshx
.number:
        ldx     INPTR
        jsr     skipblanks
        tst     0,x
        bne     .parse
        ldx     #moretext       ; more values wanted
        jsr     putstr
        jsr     getline
        bcc     .again
        jmp     dobreak
.again: ldx     #LINEBUF
        stx     INPTR
        bra     .number
.parse: jsr     signednumber
        bcs     .redo
        std     T0
        jsr     skipblanks
        ldaa    0,x
        beq     .store
        cmpa    #',
        bne     .redo
        inx
.store: stx     INPTR
        pulx
        ldd     T0
        std     0,x
        ldab    #',
        jsr     accept
        bcs     .var
        rts
.redo:  pulx
        ldx     INPSTART
        stx     TXTPTR
        ldx     #redotext
        bra     .prompt
asktext:
        dc.b    "? ", 0
moretext:
        dc.b    "?? ", 0
redotext:
        dc.b    "?REDO", 13, "? ", 0

; Skips blanks at X.
skipblanks: SUBROUTINE
.next:  ldaa    0,x
        cmpa    #' 
        bne     .done
        inx
        bra     .next
.done:  rts

; Reads an optionally signed decimal number at X into D, X past it. Carry set when there
; is no number there.
signednumber: SUBROUTINE
        clr     NEGFLAG
        ldaa    0,x
        cmpa    #'+
        beq     .sign
        cmpa    #'-
        bne     .digits
        inc     NEGFLAG
.sign:  inx
.digits:
        ldaa    0,x
        cmpa    #'0
        blo     .none
        cmpa    #'9
        bhi     .none
        jsr     parsenumber
        tst     NEGFLAG
        beq     .done
        jsr     negate
.done:  clc
        rts
.none:  sec
        rts

; [LET] variable = expression
let:    jsr     getvar
        pshx
        ldab    #'=
        jsr     expect
        jsr     expr
        pulx
        std     0,x
        rts

; X = the address of the variable named at TXTPTR (one letter A-Z).
getvar: SUBROUTINE
        jsr     getch
        suba    #'A
        cmpa    #25
        bhi     .bad
        asla
        tab
        ldx     #VARS
        abx
        rts
.bad:   jmp     snerr

; IF expression THEN statement | line   (or IF expression GOTO line)
if:     SUBROUTINE
        jsr     expr
        subd    #0
        bne     .true
        jmp     skipline
.true:  ldab    #TK_THEN
        jsr     accept
        bcc     .go
        jsr     peekch
        cmpa    #'0
        blo     .go
        cmpa    #'9
        bhi     .go
        bsr     goto
.go:    ins                     ; the rest of the line runs as statements
        ins
        jmp     runloop

; GOTO line
goto:   jsr     targetline
; Continues at the line record X.
jumpto: stx     CURLIN
        dex                     ; the 0 just before it ends "the previous line"
        stx     TXTPTR
        rts

; X = the line record named by the expression at TXTPTR; ?UL ERROR if there is none.
targetline:
        jsr     expr
        jsr     findline
        bcs     .missing
        rts
.missing:
        jmp     ulerr

; GOSUB line
gosub:  bsr     targetline
        pshx
        jsr     pushframe
        ldaa    #$FF
        staa    0,x
        pulx
        bra     jumpto

; RETURN: back after the latest GOSUB, dropping the FOR loops opened since.
return: SUBROUTINE
        ldx     CSP
.down:  cpx     CSBASE
        beq     .none
        jsr     framebelow
        ldaa    0,x
        cmpa    #$FF
        bne     .down
        stx     CSP
        ldd     1,x
        std     CURLIN
        ldd     3,x
        std     TXTPTR
        rts
.none:  jmp     rgerr

; X = the frame below X.
framebelow:
        stx     T0
        ldd     T0
        subd    #FRAMESIZE
        std     T0
        ldx     T0
        rts

; X = a new frame on the control stack, filled with the current line and text position.
pushframe: SUBROUTINE
        ldd     CSP
        addd    #FRAMESIZE
        subd    CSTOP
        bhi     .full
        ldx     CSP
        ldd     CURLIN
        std     1,x
        ldd     TXTPTR
        std     3,x
        pshx
        ldab    #FRAMESIZE
        abx
        stx     CSP
        pulx
        rts
.full:  jmp     omerr

; Finds the FOR frame of the variable offset A, looking down from the top to the latest
; GOSUB. Carry clear and X = the frame when found.
findfor: SUBROUTINE
        staa    T1
        ldx     CSP
.down:  cpx     CSBASE
        beq     .none
        jsr     framebelow
        ldaa    0,x
        cmpa    #$FF
        beq     .none
        cmpa    T1
        bne     .down
        clc
        rts
.none:  sec
        rts

; FOR variable = start TO limit [STEP step]
for:    SUBROUTINE
        jsr     getvar
        pshx
        ldab    #'=
        jsr     expect
        jsr     expr
        pulx
        std     0,x
        stx     T0
        ldd     T0
        subd    #VARS
        pshb                    ; the variable's offset
        ldab    #TK_TO
        jsr     expect
        jsr     expr
        pshb                    ; the limit
        psha
        ldd     #1
        pshb                    ; the step
        psha
        ldab    #TK_STEP
        jsr     accept
        bcc     .nostep
        jsr     expr
        tsx
        std     0,x
.nostep:
        tsx
        ldaa    4,x
        bsr     findfor
        bcs     .new
        stx     CSP             ; the same variable's old loop ends here
.new:   jsr     pushframe
        pula
        pulb
        std     7,x             ; step
        pula
        pulb
        std     5,x             ; limit
        pula
        staa    0,x
        rts

; NEXT [variable [, variable ...]]
next:   SUBROUTINE
        jsr     atend
        bne     .named
        ldx     CSP
        cpx     CSBASE
        beq     .none
        jsr     framebelow
        ldaa    0,x
        cmpa    #$FF
        beq     .none
        bra     .found
.named: jsr     getvar
        stx     T0
        ldd     T0
        subd    #VARS
        tba
        jsr     findfor
        bcs     .none
.found: stx     T3              ; the frame
        ldab    #FRAMESIZE
        abx
        stx     CSP             ; inner loops end
        ldx     T3
        ldab    0,x
        ldx     #VARS
        abx
        stx     T2              ; the variable
        ldd     0,x
        ldx     T3
        addd    7,x
        ldx     T2
        std     0,x
        ldx     T3
        tst     7,x
        bmi     .down
        subd    5,x             ; counting up: over when variable > limit
        bgt     .over
        bra     .again
.down:  subd    5,x             ; counting down: over when variable < limit
        blt     .over
.again: ldd     1,x
        std     CURLIN
        ldd     3,x
        std     TXTPTR
        rts
.over:  stx     CSP
        ldab    #',
        jsr     accept
        bcs     .named
        rts
.none:  jmp     nferr

; END: the program stops.
end:    clr     CONTLIN
        clr     CONTLIN+1
        jmp     ready

; STOP: stops with a BREAK message; CONT goes on after it.
stop:   ldx     TXTPTR
        stx     STMTPTR
        jmp     dobreak

; CONT: resumes after STOP or BREAK.
cont:   SUBROUTINE
        jsr     ownprogram
        ldx     CONTLIN
        beq     .cannot
        stx     CURLIN
        ldx     CONTPTR
        stx     TXTPTR
        ins
        ins
        jmp     runloop
.cannot:
        jmp     cnerr

; REM: the rest of the line is a remark.
rem:    jmp     skipline

; LIST [from][-[to]] and LLIST, the same on the printer.
llist:  inc     PRFLAG
        bsr     list
        clr     PRFLAG
        rts

list:   SUBROUTINE
        ldd     #$FFFF
        std     LISTEND
        clra
        clrb
        pshb
        psha
        jsr     atend
        beq     .range
        cmpa    #'-
        beq     .to
        jsr     expr
        tsx
        std     0,x
        std     LISTEND
        ldab    #'-
        jsr     accept
        bcc     .range
        ldd     #$FFFF
        std     LISTEND
        jsr     atend
        beq     .range
        bra     .end
.to:    jsr     getch
.end:   jsr     expr
        std     LISTEND
.range: pula
        pulb
        jsr     findline
.line:  ldaa    0,x
        beq     .done
        ldd     1,x
        subd    LISTEND
        bhi     .done
        pshx
        jsr     listline
        jsr     pollkeys
        pulx
        ldab    0,x
        abx
        bra     .line
.done:  rts

; RUN [line]
run:    SUBROUTINE
        jsr     clearall
        jsr     atend
        beq     .start
        jmp     goto
.start: jsr     ownprogram
        ldx     #PROGSTART
        jmp     jumpto

; NEW: no program, no variables.
new:    jsr     newprogram
        jmp     ready

; CLEAR: variables to 0, FOR and GOSUB frames dropped.
clear:  jmp     clearall

; CLS [colour]: a green text screen, or the colour 0-8 (0 black) in semigraphics.
clsstmt: SUBROUTINE
        jsr     atend
        bne     .colour
        jmp     cls
.colour:
        jsr     getbyte
        cmpb    #8
        bhi     .bad
        ldaa    #$80
        tstb
        beq     .fill
        decb
        aslb
        aslb
        aslb
        aslb
        orab    #$8F
        tba
.fill:  jmp     fillscreen
.bad:   jmp     fcerr

; POKE address, value
poke:   jsr     expr
        pshb
        psha
        jsr     expectcomma
        jsr     getbyte
        pulx
        stab    0,x
        rts

; EXEC [address]: calls machine code, by default at the EXEC address. BASIC's direct
; page waits on the stack meanwhile: programs use that page freely and may still end
; with RTS.
exec:   SUBROUTINE
        jsr     atend
        beq     .call
        jsr     expr
        std     EXECADDR
.call:  clr     PENDKEY         ; no key waiting for the program
        ldx     #DPEND
.save:  dex
        ldaa    0,x
        psha
        cpx     #$0080
        bne     .save
        ldx     EXECADDR
        jsr     0,x
        ldx     #$0080
.restore:
        pula
        staa    0,x
        inx
        cpx     #DPEND
        bne     .restore
        ldaa    #$FF
        staa    P1DATA
        rts

; B = the expression at TXTPTR, which must be 0-255.
getbyte:
        jsr     expr
        tsta
        bne     .bad
        rts
.bad:   jmp     fcerr
