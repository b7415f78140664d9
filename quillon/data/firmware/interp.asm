; The interpreter: the command loop, line storage, tokens, the statement loop and errors.
;
; A program line is stored as: length (of the whole record), line number (2 bytes),
; tokenised text, 0. A length of 0 ends the program. Records follow each other, so the
; 0 that ends one line is directly followed by the next record.

oktext: dc.b    "OK", 13, 0

; Prints "OK" and reads commands.
ready:  lds     MEMTOP
        clr     PRFLAG
        clr     CURLIN
        clr     CURLIN+1
        jsr     freshline
        ldx     #oktext
        jsr     putstr
mainloop: SUBROUTINE
        lds     MEMTOP
        clr     CURLIN
        clr     CURLIN+1
        jsr     getline
        bcs     mainloop
        jsr     tokenise
        ldx     #LINEBUF
.blank: ldaa    0,x
        cmpa    #' 
        bne     .first
        inx
        bra     .blank
.first: tsta
        beq     mainloop
        cmpa    #'0
        blo     .direct
        cmpa    #'9
        bhi     .direct
        jsr     enterline
        bra     mainloop
.direct:
        stx     TXTPTR
        jmp     runloop

; ---------------------------------------------------------------------------------------
; Errors. Each entry loads its code and joins the common report.

snerr:  ldaa    #0
        bra     error
rgerr:  ldaa    #2
        bra     error
nferr:  ldaa    #4
        bra     error
ulerr:  ldaa    #6
        bra     error
omerr:  ldaa    #8
        bra     error
overr:  ldaa    #10
        bra     error
dzerr:  ldaa    #12
        bra     error
fcerr:  ldaa    #14
        bra     error
cnerr:  ldaa    #16
        bra     error
ioerr:  ldaa    #18
        bra     error
fmerr:  ldaa    #20
        bra     error
iderr:  ldaa    #22
; Prints "?XX ERROR", with " IN line" when a program was running, and returns to the
; command loop.
error:  SUBROUTINE
        lds     MEMTOP
        staa    ERRCODE
        jsr     abandonload
        clr     PRFLAG
        ldaa    #$FF
        staa    P1DATA
        jsr     freshline
        ldaa    #'?
        jsr     putch
        ldab    ERRCODE
        ldx     #errcodes
        abx
        ldaa    0,x
        jsr     putch
        ldaa    1,x
        jsr     putch
        ldx     #errortext
        jsr     putstr
        clr     CONTLIN
        clr     CONTLIN+1
        jsr     inline
        jmp     ready
errcodes:
        dc.b    "SNRGNFULOMOV/0FCCNIOFMID"
; The codes of the error numbers programs report through the ROM, "??" past them.
progerrcodes:
        dc.b    "NFSNRGODFCOVOMULBSDD/0IDTMOSLSSTCNFDAODNIOFMNOIEDS"
PROGERRORS      equ     * - progerrcodes
        dc.b    "??"
errortext:
        dc.b    " ERROR", 0
breaktext:
        dc.b    "BREAK", 0
intext: dc.b    " IN ", 0

; A CLOAD cut short leaves no half-loaded program behind; a CLOADM cut short ends the
; program when what it loaded reached it.
abandonload: SUBROUTINE
        ldaa    LOADING
        beq     .done
        clr     LOADING
        inca
        beq     .image
        jmp     newprogram
.image: ldx     LOADEND         ; the block being read may have been stored
        ldab    BLKLEN
        abx
        jmp     imageplaced
.done:  rts

; Prints " IN line" and a new line when a program line is current.
inline: SUBROUTINE
        ldx     CURLIN
        beq     .done
        ldx     #intext
        jsr     putstr
        ldx     CURLIN
        ldd     1,x
        jsr     putunsigned
.done:  ldaa    #13
        jmp     putch

; BREAK (or STOP): reports where the program stopped; CONT resumes there.
dobreak: SUBROUTINE
        lds     MEMTOP
        jsr     abandonload
        clr     PRFLAG
        ldx     CURLIN
        stx     CONTLIN
        ldx     STMTPTR
        stx     CONTPTR
        jsr     freshline
        ldx     #breaktext
        jsr     putstr
        jsr     inline
        jmp     ready

; ---------------------------------------------------------------------------------------
; The statement loop. TXTPTR is at a statement boundary; CURLIN is the current line
; record or 0 for a command typed directly.

runloop: SUBROUTINE
        ldx     TXTPTR
        stx     STMTPTR
        dec     POLLCNT         ; the keyboard (and BREAK) every fourth statement
        bne     .skip
        ldaa    #4
        staa    POLLCNT
        jsr     pollkeys
        ldx     TXTPTR
.skip:  ldaa    0,x
        inx
        cmpa    #' 
        beq     .skip
        cmpa    #':
        beq     .skip
        tsta
        beq     .endline
        stx     TXTPTR
        tsta
        bpl     .let
        cmpa    #LASTSTATEMENT
        bhi     .bad
        suba    #$80
        asla
        tab
        ldx     #statements
        abx
        ldx     0,x
        jsr     0,x
.after: jsr     peekch
        beq     runloop
        cmpa    #':
        beq     runloop
.bad:   jmp     snerr
.let:   dex
        stx     TXTPTR
        jsr     let
        bra     .after
.endline:                       ; X is at the next record
        ldd     CURLIN
        beq     .direct
        ldaa    0,x
        beq     .end
        stx     CURLIN
        inx
        inx
        inx
        stx     TXTPTR
        bra     runloop
.end:   clr     CONTLIN
        clr     CONTLIN+1
.direct:
        jmp     ready

statements:
        dc.w    print, input, let, if, goto, gosub, return, for, next, end, stop
        dc.w    cont, rem, llist, list, lprint, run, new, clear, clsstmt, poke, exec
        dc.w    sound, set, reset, cloadm, cload, csavem, csave, skipf

; ---------------------------------------------------------------------------------------
; Reading the statement text.

; A = the next non-blank byte at TXTPTR, left there (TXTPTR moves past the blanks). Z set
; at the end of the line. X = TXTPTR.
peekch: SUBROUTINE
        ldx     TXTPTR
.skip:  ldaa    0,x
        cmpa    #' 
        bne     .done
        inx
        bra     .skip
.done:  stx     TXTPTR
        tsta
        rts

; Like peekch, but takes the byte (never the 0 that ends the line).
getch:  SUBROUTINE
        bsr     peekch
        beq     .done
        inx
        stx     TXTPTR
        tsta
.done:  rts

; Takes the next non-blank byte, which must be B; ?SN ERROR otherwise.
expect: bsr     peekch
        cba
        bne     .bad
        inx
        stx     TXTPTR
        rts
.bad:   jmp     snerr

; Takes a comma; ?SN ERROR otherwise.
expectcomma:
        ldab    #',
        bra     expect

; Takes the byte if it is B: carry set when taken.
accept: SUBROUTINE
        bsr     peekch
        cba
        bne     .no
        inx
        stx     TXTPTR
        sec
        rts
.no:    clc
        rts

; TXTPTR to the 0 that ends the line.
skipline: SUBROUTINE
        ldx     TXTPTR
.scan:  tst     0,x
        beq     .done
        inx
        bra     .scan
.done:  stx     TXTPTR
        rts

; Is the statement over (end of line or ":")? Z set if so.
atend:  SUBROUTINE
        jsr     peekch
        beq     .done
        cmpa    #':
.done:  rts

; ---------------------------------------------------------------------------------------
; Line storage.

; X = the first record whose line number is at least D (or the end of the program);
; carry clear when its number is exactly D.
findline: SUBROUTINE
        jsr     ownprogram
        std     LINENUM
        ldx     #PROGSTART
.next:  ldaa    0,x
        beq     .missing
        ldd     1,x
        subd    LINENUM
        bcc     .atleast
        ldab    0,x
        abx
        bra     .next
.atleast:
        bne     .missing
        clc
        rts
.missing:
        sec
        rts

; Stores the numbered line in LINEBUF (X at its first digit): replaces, inserts or, when
; no text follows the number, deletes it.
enterline: SUBROUTINE
        jsr     parsenumber
        std     LINENUM
.blank: ldaa    0,x
        cmpa    #' 
        bne     .text
        inx
        bra     .blank
.text:  stx     SRC
        clr     CONTLIN
        clr     CONTLIN+1
        ldx     CSBASE
        stx     CSP
        ldd     LINENUM
        jsr     findline
        bcs     .insert
        ; the old line goes: [X+len .. PROGEND] moves down to X
        stx     T2
        ldab    0,x
        abx
        stx     T1
        ldd     PROGEND
        subd    T1
        addd    #1
        std     T0
        ldx     T2
        ldab    0,x
        pshx
        jsr     copyup
        pulx
        clra
        std     T0
        ldd     PROGEND
        subd    T0
        std     PROGEND
.insert:
        stx     DST             ; where the new record goes
        ldx     SRC
        tst     0,x
        beq     .done           ; a number alone deletes the line
        clrb                    ; record length = 3 + text + 0
.len:   incb
        tst     0,x
        beq     .counted
        inx
        bra     .len
.counted:
        addb    #3
        stab    BLKLEN
        clra
        addd    PROGEND
        subd    CSBASE
        bcc     .full
        ; [DST .. PROGEND] moves up by the record length, from the top down
        ldd     PROGEND
        subd    DST
        addd    #1
        std     T0
        ldx     PROGEND
        stx     T1
        ldab    BLKLEN
        abx
        stx     T2
        stx     PROGEND
        jsr     copydown
        ldx     DST
        ldaa    BLKLEN
        staa    0,x
        ldd     LINENUM
        std     1,x
        inx
        inx
        inx
        stx     T2
        ldx     SRC
        stx     T1
        ldab    BLKLEN
        subb    #3
        clra
        std     T0
        jsr     copyup
.done:  rts
.full:  jmp     omerr

; Copies T0 bytes from T1 to T2, lowest address first.
copyup: SUBROUTINE
.next:  ldx     T1
        ldaa    0,x
        inx
        stx     T1
        ldx     T2
        staa    0,x
        inx
        stx     T2
        ldx     T0
        dex
        stx     T0
        bne     .next
        rts

; Copies T0 bytes ending at T1 to the bytes ending at T2, highest address first.
copydown: SUBROUTINE
.next:  ldx     T1
        ldaa    0,x
        dex
        stx     T1
        ldx     T2
        staa    0,x
        dex
        stx     T2
        ldx     T0
        dex
        stx     T0
        bne     .next
        rts

; A machine-code image loaded over the program is cleared away at the program's next
; use (LIST, RUN, GOTO, a line typed, CONT, CSAVE), not before: until then EXEC finds
; it whole. Keeps D.
ownprogram: SUBROUTINE
        tst     IMAGEOVER
        bne     newprogram
        rts

; An empty program, cleared variables.
newprogram:
        clr     IMAGEOVER
        clr     ZEROBYTE        ; an image may have covered it
        ldx     #PROGSTART
        stx     PROGEND
        clr     0,x
; Clears the variables, the FOR and GOSUB frames and CONT.
clearall: SUBROUTINE
        ldx     #VARS
.clear: clr     0,x
        inx
        cpx     #VARS+52
        bne     .clear
        ldx     CSBASE
        stx     CSP
        clr     CONTLIN
        clr     CONTLIN+1
        rts

; D = free bytes between the program and the control stack.
freebytes:
        ldd     CSBASE
        subd    PROGEND
        subd    #1
        rts

; ---------------------------------------------------------------------------------------
; Tokens.

TK_PRINT        equ     $80
TK_INPUT        equ     $81
TK_LET          equ     $82
TK_IF           equ     $83
TK_GOTO         equ     $84
TK_GOSUB        equ     $85
TK_REM          equ     $8C
LASTSTATEMENT   equ     $9D
TK_THEN         equ     $9E
TK_TO           equ     $9F
TK_STEP         equ     $A0
TK_AND          equ     $A1
TK_OR           equ     $A2
TK_NOT          equ     $A3
TK_PEEK         equ     $A4
TK_MEM          equ     $AB

; The keywords in token order, each ending with its last letter + $80. Where one keyword
; starts another, the longer comes first.
keywords:
        dc.b    "PRIN", 'T|$80, "INPU", 'T|$80, "LE", 'T|$80, "I", 'F|$80
        dc.b    "GOT", 'O|$80, "GOSU", 'B|$80, "RETUR", 'N|$80, "FO", 'R|$80
        dc.b    "NEX", 'T|$80, "EN", 'D|$80, "STO", 'P|$80, "CON", 'T|$80
        dc.b    "RE", 'M|$80, "LLIS", 'T|$80, "LIS", 'T|$80, "LPRIN", 'T|$80
        dc.b    "RU", 'N|$80, "NE", 'W|$80, "CLEA", 'R|$80, "CL", 'S|$80
        dc.b    "POK", 'E|$80, "EXE", 'C|$80, "SOUN", 'D|$80, "SE", 'T|$80
        dc.b    "RESE", 'T|$80, "CLOAD", 'M|$80, "CLOA", 'D|$80, "CSAVE", 'M|$80
        dc.b    "CSAV", 'E|$80, "SKIP", 'F|$80
        dc.b    "THE", 'N|$80, "T", 'O|$80, "STE", 'P|$80, "AN", 'D|$80, "O", 'R|$80
        dc.b    "NO", 'T|$80, "PEE", 'K|$80, "US", 'R|$80, "POIN", 'T|$80
        dc.b    "RN", 'D|$80, "AB", 'S|$80, "SG", 'N|$80, "KE", 'Y|$80, "ME", 'M|$80
        dc.b    0

; Tokenises LINEBUF in place: keywords outside quotes become tokens, lower case outside
; quotes becomes upper case, "?" becomes PRINT; REM keeps the rest of the line as typed.
tokenise: SUBROUTINE
        ldx     #LINEBUF
        stx     SRC
        stx     DST
.next:  ldx     SRC
        ldaa    0,x
        beq     .store
        cmpa    #'"
        beq     .quote
        tsta
        bmi     .drop           ; semigraphics only inside quotes
        cmpa    #'?
        bne     .notq
        ldaa    #TK_PRINT
        inx
        stx     SRC
        bra     .store
.notq:  cmpa    #'a
        blo     .upper
        cmpa    #'z
        bhi     .upper
        suba    #$20
        staa    0,x
.upper: cmpa    #'A
        blo     .plain
        cmpa    #'Z
        bhi     .plain
        jsr     matchkeyword
        bcc     .plain
        stx     SRC
        psha
        bsr     .put
        pula
        cmpa    #TK_REM
        bne     .next
.copy:  ldx     SRC             ; the rest of a REM as it is
        ldaa    0,x
        inx
        stx     SRC
        bsr     .put
        tsta
        bne     .copy
        rts
.plain: ldx     SRC
        inx
        stx     SRC
.store: bsr     .put
        tsta
        bne     .next
        rts
.drop:  ldx     SRC
        inx
        stx     SRC
        bra     .next
.quote: inx                     ; a string as it is, up to its closing quote
        stx     SRC
        bsr     .put
        ldx     SRC
        ldaa    0,x
        beq     .store
        cmpa    #'"
        bne     .quote
        bra     .plain
.put:   ldx     DST
        staa    0,x
        inx
        stx     DST
        rts

; Tries the keywords at X (upper case letters). Carry set and A = token, X past the
; keyword when one matches.
matchkeyword: SUBROUTINE
        stx     T0              ; start of the word
        ldx     #keywords
        stx     T1
        ldaa    #$80
        staa    T2              ; token being tried
.try:   ldx     T1
        tst     0,x
        beq     .none
        ldx     T0
        stx     T3
.char:  ldx     T1
        ldaa    0,x
        inx
        stx     T1
        ldx     T3
        ldab    0,x
        inx
        stx     T3
        cmpb    #'a             ; lower case matches too
        blo     .cmp
        cmpb    #'z
        bhi     .cmp
        subb    #$20
.cmp:   tsta
        bmi     .last
        cba
        beq     .char
.skip:  ldx     T1              ; to the next keyword
.skipc: ldaa    0,x
        inx
        tsta
        bpl     .skipc
        stx     T1
        inc     T2
        bra     .try
.last:  anda    #$7F
        cba
        bne     .skipnext
        ldx     T3
        ldaa    T2
        sec
        rts
.skipnext:                      ; T1 is already past the last letter
        inc     T2
        bra     .try
.none:  ldx     T0
        ldaa    0,x
        clc
        rts

; Prints the line record at X: its number, a blank and its text with the keywords
; spelled out.
listline: SUBROUTINE
        pshx
        ldd     1,x
        jsr     putunsigned
        jsr     putspace
        pulx
        inx
        inx
        inx
        clr     QUOTED
.next:  ldaa    0,x
        beq     .done
        inx
        cmpa    #'"
        bne     .notq
        com     QUOTED
.notq:  tst     QUOTED
        bne     .plain
        tsta
        bpl     .plain
        pshx
        jsr     putkeyword
        pulx
        cmpa    #TK_REM
        bne     .next
        com     QUOTED          ; the rest of a REM is plain text
        bra     .next
.plain: jsr     putch
        bra     .next
.done:  ldaa    #13
        jmp     putch

; X = the spelling of keyword token A (its last letter has bit 7 set). Keeps A.
keywordtext: SUBROUTINE
        psha
        tab
        subb    #$80
        ldx     #keywords
.find:  tstb
        beq     .found
.skip:  ldaa    0,x
        inx
        tsta
        bpl     .skip
        decb
        bra     .find
.found: pula
        rts

; Prints the keyword of token A. Keeps A.
putkeyword: SUBROUTINE
        psha
        bsr     keywordtext
.print: ldaa    0,x
        inx
        psha
        anda    #$7F
        jsr     putch
        pula
        tsta
        bpl     .print
        pula
        rts
