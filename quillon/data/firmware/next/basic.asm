; The interpreter's core: reading the text, the command loop, errors, the statement loop,
; program lines and the keyword table.
;
; A program line is stored as the machine stores it: the address of the next line (high
; byte first), the line number, the tokenised text, 0. A next-line address of 0 ends the
; program. The CPU stack lies below the string space and holds the FOR and GOSUB frames.
;
; The routines called most sit at the end, next to the evaluator, within branch reach.

; ---------------------------------------------------------------------------------------
; Keywords, in the order of their tokens ($80 on); the last letter of each has bit 7
; set.
keywords:
        dc.b    70, 79, 210 ; $80 FOR
        dc.b    71, 79, 84, 207 ; $81 GOTO
        dc.b    71, 79, 83, 85, 194 ; $82 GOSUB
        dc.b    82, 69, 205 ; $83 REM
        dc.b    73, 198 ; $84 IF
        dc.b    68, 65, 84, 193 ; $85 DATA
        dc.b    80, 82, 73, 78, 212 ; $86 PRINT
        dc.b    79, 206 ; $87 ON
        dc.b    73, 78, 80, 85, 212 ; $88 INPUT
        dc.b    69, 78, 196 ; $89 END
        dc.b    78, 69, 88, 212 ; $8A NEXT
        dc.b    68, 73, 205 ; $8B DIM
        dc.b    82, 69, 65, 196 ; $8C READ
        dc.b    76, 69, 212 ; $8D LET
        dc.b    82, 85, 206 ; $8E RUN
        dc.b    82, 69, 83, 84, 79, 82, 197 ; $8F RESTORE
        dc.b    82, 69, 84, 85, 82, 206 ; $90 RETURN
        dc.b    83, 84, 79, 208 ; $91 STOP
        dc.b    80, 79, 75, 197 ; $92 POKE
        dc.b    67, 79, 78, 212 ; $93 CONT
        dc.b    76, 73, 83, 212 ; $94 LIST
        dc.b    67, 76, 69, 65, 210 ; $95 CLEAR
        dc.b    78, 69, 215 ; $96 NEW
        dc.b    67, 76, 79, 65, 196 ; $97 CLOAD
        dc.b    67, 83, 65, 86, 197 ; $98 CSAVE
        dc.b    76, 76, 73, 83, 212 ; $99 LLIST
        dc.b    76, 80, 82, 73, 78, 212 ; $9A LPRINT
        dc.b    83, 69, 212 ; $9B SET
        dc.b    82, 69, 83, 69, 212 ; $9C RESET
        dc.b    67, 76, 211 ; $9D CLS
        dc.b    83, 79, 85, 78, 196 ; $9E SOUND
        dc.b    69, 88, 69, 195 ; $9F EXEC
        dc.b    83, 75, 73, 80, 198 ; $A0 SKIPF
        dc.b    84, 65, 66, 168 ; $A1 TAB(
        dc.b    84, 207 ; $A2 TO
        dc.b    84, 72, 69, 206 ; $A3 THEN
        dc.b    78, 79, 212 ; $A4 NOT
        dc.b    83, 84, 69, 208 ; $A5 STEP
        dc.b    79, 70, 198 ; $A6 OFF
        dc.b    171 ; $A7 +
        dc.b    173 ; $A8 -
        dc.b    170 ; $A9 *
        dc.b    175 ; $AA /
        dc.b    222 ; $AB ^
        dc.b    65, 78, 196 ; $AC AND
        dc.b    79, 210 ; $AD OR
        dc.b    190 ; $AE >
        dc.b    189 ; $AF =
        dc.b    188 ; $B0 <
        dc.b    83, 71, 206 ; $B1 SGN
        dc.b    73, 78, 212 ; $B2 INT
        dc.b    65, 66, 211 ; $B3 ABS
        dc.b    85, 83, 210 ; $B4 USR
        dc.b    82, 78, 196 ; $B5 RND
        dc.b    83, 81, 210 ; $B6 SQR
        dc.b    76, 79, 199 ; $B7 LOG
        dc.b    69, 88, 208 ; $B8 EXP
        dc.b    83, 73, 206 ; $B9 SIN
        dc.b    67, 79, 211 ; $BA COS
        dc.b    84, 65, 206 ; $BB TAN
        dc.b    80, 69, 69, 203 ; $BC PEEK
        dc.b    76, 69, 206 ; $BD LEN
        dc.b    83, 84, 82, 164 ; $BE STR$
        dc.b    86, 65, 204 ; $BF VAL
        dc.b    65, 83, 195 ; $C0 ASC
        dc.b    67, 72, 82, 164 ; $C1 CHR$
        dc.b    76, 69, 70, 84, 164 ; $C2 LEFT$
        dc.b    82, 73, 71, 72, 84, 164 ; $C3 RIGHT$
        dc.b    77, 73, 68, 164 ; $C4 MID$
        dc.b    80, 79, 73, 78, 212 ; $C5 POINT
        dc.b    86, 65, 82, 80, 84, 210 ; $C6 VARPTR
        dc.b    73, 78, 75, 69, 89, 164 ; $C7 INKEY$
        dc.b    77, 69, 205 ; $C8 MEM
        dc.b    0
TOK_FOR         equ     $80
TOK_GOTO        equ     $81
TOK_GOSUB       equ     $82
TOK_REM         equ     $83
TOK_DATA        equ     $85
TOK_PRINT       equ     $86
TOK_TAB         equ     $A1
TOK_TO          equ     $A2
TOK_THEN        equ     $A3
TOK_NOT         equ     $A4
TOK_STEP        equ     $A5
TOK_PLUS        equ     $A7
TOK_MINUS       equ     $A8
TOK_AND         equ     $AC
TOK_OR          equ     $AD
TOK_GREATER     equ     $AE
TOK_EQUAL       equ     $AF
TOK_LESS        equ     $B0
TOK_SGN         equ     $B1
TOK_PEEK        equ     $BC
TOK_MEM         equ     $C8
LASTSTMT        equ     $A0

; X = the text of keyword token A.
keywordtext: SUBROUTINE
        ldx     #keywords
        suba    #$80
        beq     .done
.skip:  tst     0,x
        inx
        bpl     .skip
        deca
        bne     .skip
.done:  rts

; ---------------------------------------------------------------------------------------
; The tokeniser: turns the text at TXTPTR (to its 0) into tokens in place. Keywords are
; found anywhere outside strings, REM and DATA; "?" is PRINT. Blanks stay as typed.
crunch: SUBROUTINE
        ldx     TXTPTR
        stx     T1              ; where the next output byte goes
        stx     T0              ; the next input byte
        clra                    ; T2: the character that ends a stretch kept as typed
        clrb                    ; (":" in DATA, 13 - never typed - in REM, 0 none);
        std     T2              ; T2+1: $FF in a string
.next:  ldx     T0
        ldaa    0,x
        beq     .put
        cmpa    #'"
        bne     .notq
        com     T2+1
        bra     .copy
.notq:  ldab    T2+1
        bne     .copy
        ldab    T2
        bne     .kept
        cmpa    #'?
        bne     .kw
        ldaa    #TOK_PRINT
        bra     .copy
.kw:    psha
        bsr     matchkw
        pulb                    ; (C kept)
        bcs     .token
        tba                     ; not a keyword: the character as typed
        bra     .copy
.token: ldab    #13
        cmpa    #TOK_REM
        beq     .mode
        ldab    #':
        cmpa    #TOK_DATA
        bne     .put
.mode:  stab    T2
        bra     .put
.kept:  cba
        bne     .copy
        clr     T2              ; DATA ends with its statement
.copy:  ldx     T0
        inx
        stx     T0
.put:   ldx     T1
        staa    0,x
        inx
        stx     T1
        tsta
        bne     .next
        rts

; Is a keyword at T0? C set: A = its token and T0 past it; else C clear.
matchkw: SUBROUTINE
        ldab    #$80
        ldx     #keywords
.try:   tst     0,x
        beq     .none
        stx     T3
        pshb
        ldd     T0
        std     VARNAM          ; the input being compared
.cmp:   ldx     VARNAM
        ldaa    0,x
        bmi     .fail           ; (semigraphics are no letters)
        inx
        stx     VARNAM
        ldx     T3
        eora    0,x
        asla                    ; Z: the letters agree; C: the keyword's last
        bne     .fail
        inx
        stx     T3
        bcc     .cmp
        pula                    ; the token (C still set)
        ldx     VARNAM
        stx     T0
        rts
.fail:  ldx     T3              ; on to the next keyword
.skip:  tst     0,x
        inx
        bpl     .skip
        pulb
        incb
        bra     .try
.none:  rts                     ; (C clear by the TST)

; ---------------------------------------------------------------------------------------
; LIST [n][-[m]] and LLIST: the lines with the keywords spelled out.
llist:  inc     PRFLAG
list:   SUBROUTINE
        jsr     ownprogram
        jsr     linget          ; the first line (0 without one)
        jsr     findline
        stx     T0              ; the first line shown
        jsr     chrgot
        beq     .last           ; LIST n: that line only (LIST alone: everything)
        cmpa    #TOK_MINUS
        bne     snerr
        jsr     chrget
        beq     .all            ; LIST n-: to the end
        jsr     linget          ; LIST n-m (m may be 0)
        bra     .end
.last:  ldd     LINENUM
        bne     .end
.all:   ldd     #$FFFF
.end:   std     LISTEND
        ldx     T0
.line:  ldd     0,x
        beq     .done
        ldd     2,x
        subd    LISTEND
        bhi     .done
        stx     T0
        jsr     freshline
        ldd     2,x
        jsr     putlinenum
        jsr     putspace
        ldx     T0
        inx
        inx
        inx
.char:  inx
        ldaa    0,x
        beq     .next
        bpl     .plain
        pshx
        jsr     keywordtext
.kwch:  ldaa    0,x             ; the last letter has bit 7 set
        bmi     .last1
        jsr     putch
        inx
        bra     .kwch
.last1: pulx
        anda    #$7F
.plain: jsr     putch
        bra     .char
.next:  ldaa    #13
        jsr     putch
        jsr     pollkeys        ; BREAK stops a long listing
        ldx     T0
        ldx     0,x
        bra     .line
.done:  clr     PRFLAG
        rts

; ?OM ERROR unless the stack has room for a frame above the arrays.
aryroom:
        ldd     ARYEND
; D = the address memory will reach: ?OM ERROR unless it stays clear of the stack.
roomfor: SUBROUTINE
        addd    #STACKROOM
        bcs     omerr
        sts     STRDSC
        subd    STRDSC
        bhi     omerr
        rts
STACKROOM       equ     58
MOVECNT         equ     STRDSC+2

; ---------------------------------------------------------------------------------------
; Errors: B = the error number. Each entry loads its number and skips the next entry's
; load (as the operand of a CPX immediate).
snerr:  ldab    #ERR_SN
        dc.b    $8C
ioerr:  ldab    #ERR_IO
        dc.b    $8C
omerr:  ldab    #ERR_OM
        dc.b    $8C
tmerr:  ldab    #ERR_TM
        dc.b    $8C
fmerr:  ldab    #ERR_FM
error:  SUBROUTINE
        lds     FRETOP
        des
        stab    OPPREC          ; (an abandoned load clears the program, and B)
        bsr     stopall
        ldab    OPPREC
        ldaa    #$FF
        staa    P1DATA
        jsr     freshline
        ldaa    #'?
        jsr     putch
        cmpb    #ERR_FM
        bls     .known
        ldab    #ERR_FM+2       ; "??"
.known: ldx     #errcodes
        abx
        ldaa    0,x
        jsr     putch
        ldaa    1,x
        jsr     putch
        ldx     #errortext
        jsr     putstr
        clra
        clrb
        std     OLDTXT
        bra     inready
; Output back to the screen; a CLOAD cut short leaves no half-loaded program behind; a
; CLOADM cut short leaves the program when what it loaded did not reach it.
stopall:
        clr     PRFLAG
        ldx     #0              ; no DIM or FOR half done
        stx     DIMFLG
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

; Remembers where CONT goes on (not in direct mode).
keepcont: SUBROUTINE
        ldd     CURLIN
        cmpa    #$FF
        beq     .done
        std     OLDLIN
        ldx     TXTPTR
        stx     OLDTXT
.done:  rts

; BREAK (or STOP): reports where the program stopped; CONT resumes there.
dobreak: SUBROUTINE
        ldx     STMTPTR
        stx     TXTPTR
stopped:
        lds     FRETOP
        des
        bsr     stopall
        bsr     keepcont
        ldx     #breaktext
        jsr     putstr
; Prints " IN line" when a program line is running, then as ready. (The messages before
; it start at the start of a line and are too short to fill it: ready's fresh line ends
; them.)
inready: SUBROUTINE
        ldaa    CURLIN
        inca
        beq     ready
        ldx     #intext
        jsr     putstr
        ldd     CURLIN
        bsr     putlinenum
; ---------------------------------------------------------------------------------------
; The command loop.
ready:  SUBROUTINE
        lds     FRETOP
        des
        clr     PRFLAG
        jsr     freshline
        ldx     #oktext
        jsr     putstr
mainloop:
        lds     FRETOP
        des
        ldd     #$FFFF
        std     CURLIN          ; direct mode
        jsr     getline
        bcs     mainloop
        ldx     #LINEBUF-1
        stx     TXTPTR
        jsr     chrget
        beq     mainloop        ; an empty line (or a lone ":")
        bcs     .number
        jsr     crunch
        ldx     #LINEBUF-1
        stx     TXTPTR
        jmp     execnext
.number:
        jsr     ownprogram
        jsr     linget          ; the line number, TXTPTR past it
        jsr     crunch
        bsr     editline
        bra     mainloop

errcodes:
        dc.b    "NFSNRGODFCOVOMULBSDD/0IDTMOSLSSTCNIOFM??"
errortext:
        dc.b    " ERROR", 0
breaktext:
        dc.b    13, "BREAK", 0
intext: dc.b    " IN ", 0
oktext: dc.b    "OK", 13, 0

; Prints D as a line number (no blanks).
putlinenum:
        jsr     givu
        jsr     fout            ; X = the text, a blank first
        inx
        jmp     putstr

; ---------------------------------------------------------------------------------------
; Editing the program: LINENUM is the number typed, TXTPTR at its text (tokenised).
editline: SUBROUTINE
        jsr     findline
        bcc     .insert
        pshx                    ; delete the old line: move what follows down onto it
        stx     T1
        ldx     0,x
.del:   ldaa    0,x             ; (a program's end marker follows: never 0 bytes)
        inx
        stx     T0
        ldx     T1
        staa    0,x
        inx
        stx     T1
        ldx     T0
        cpx     VARTAB
        bne     .del
        bsr     relink          ; (VARTAB too)
        pulx
.insert:
        stx     T2              ; where the line goes
        jsr     chrgot          ; X = TXTPTR
        beq     .relink         ; no text: only a deletion (":" alone too)
        clrb                    ; the length of the text
.len:   incb
        inx
        tst     0,x
        bne     .len
        addb    #5              ; the link, the number, the 0
        clra
        std     T3              ; bytes the line needs
        addd    VARTAB
        jsr     roomfor         ; ?OM ERROR when the program would reach the stack
        ldd     T2              ; open the gap: move T2..VARTAB up by T3
        std     T0
        addd    T3
        std     T1
        ldd     VARTAB
        subd    T2
        bsr     moveup
        ldx     T2
        stx     0,x             ; any non-zero link: relinked below
        ldd     LINENUM
        std     2,x
        ldd     TXTPTR
        std     T0
.copy:  pshx
        ldx     T0
        ldaa    0,x
        inx
        stx     T0
        pulx
        staa    4,x
        inx
        tsta
        bne     .copy
.relink:
        bsr     relink
        bra     clearvars

; Rebuilds the next-line addresses from the line texts; VARTAB = just past the end
; marker.
relink: SUBROUTINE
        ldx     TXTTAB
.line:  ldd     0,x
        beq     .end
        stx     T0
        inx
        inx
        inx
.scan:  inx
        tst     0,x
        bne     .scan
        inx
        pshx
        ldx     T0
        pula
        pulb
        std     0,x
        ldx     0,x
        bra     .line
.end:   inx
        inx
        stx     VARTAB
        rts

; Copies D bytes from T0 to T1, descending (T1 above T0).
moveup: SUBROUTINE
        std     MOVECNT
        beq     .done
        addd    T0
        std     T0
        ldd     MOVECNT
        addd    T1
        std     T1
.next:  ldx     T0
        dex
        ldaa    0,x
        stx     T0
        ldx     T1
        dex
        staa    0,x
        stx     T1
        ldx     MOVECNT
        dex
        stx     MOVECNT
        bne     .next
.done:  rts

; ---------------------------------------------------------------------------------------
; Program state.

; NEW: no program, no variables; the stack emptied, the caller's return address kept.
newprogram: SUBROUTINE
        bsr     noprogram
        bra     restorestack
; Forgets the variables and the arrays, the strings, DATA and CONT; resets the stack
; (keeping the caller's return address).
clearvars:
        bsr     novars
; Empties the stack of its FOR and GOSUB frames, keeping the caller's return address.
restorestack:
        ldx     #STRTEMPS
        stx     TEMPPT
        pulx
        lds     FRETOP
        des
        jmp     0,x
; The program empty, then as novars. Keeps the stack.
noprogram:
        ldx     TXTTAB
        clr     0,x
        clr     1,x
        inx
        inx
        stx     VARTAB
; No variables, arrays, strings, DATA position or CONT. Keeps the stack.
novars: ldx     VARTAB
        stx     ARYTAB
        stx     ARYEND
        ldx     MEMSIZ
        inx
        stx     FRESPC
        clra
        clrb
        std     OLDTXT
; RESTORE: DATA from the start of the program.
restore:
        ldx     TXTTAB
        dex
        stx     DATPTR
        rts

; D = the bytes free, as MEM gives them.
freebytes: SUBROUTINE
        ldd     FRETOP
        subd    ARYEND
        subd    #13             ; the stack a statement needs
        rts

; ---------------------------------------------------------------------------------------
; Line numbers.

; Finds line LINENUM from the start of the program: X = the line, C set when found;
; else X = the first line past it (or the end of the program), C clear.
findline: SUBROUTINE
        ldx     TXTTAB
findfrom:
.next:  ldd     0,x
        beq     .past
        ldd     2,x
        subd    LINENUM
        bcc     .here
        ldx     0,x
        bra     .next
.here:  sec
        beq     .done
.past:  clc
.done:  rts

; Reads a line number at TXTPTR (A = its first character, as chrgot gives it) into
; LINENUM and D; ?SN ERROR past 63999. 0 when there are no digits.
linget: SUBROUTINE
        clra
        clrb
        std     LINENUM
        jsr     chrgot
.digit: bcc     .done
        ldd     LINENUM
        cmpa    #6400/256       ; from 6400 on, x 10 would pass 63999
        bhs     .big
        asld                    ; x 10
        std     LINENUM
        asld
        asld
        addd    LINENUM
        addb    0,x             ; the digit (X = TXTPTR at it)
        adca    #0
        subd    #'0
        std     LINENUM
        bsr     chrget
        bra     .digit
.big:   jmp     snerr
.done:  ldd     LINENUM
        rts

; ---------------------------------------------------------------------------------------
; The statement loop. TXTPTR is at the end of a statement (":" or the 0 of a line).
newstt: SUBROUTINE
        ldx     TXTPTR
        stx     STMTPTR         ; where BREAK stops and CONT goes on
        bsr     pollsome
.nopoll:
        ldaa    0,x
        beq     .endline
        cmpa    #':
        beq     .exec
        bsr     chrgot          ; blanks before the end
        beq     .nopoll
        bra     snerr2
execnext:
.exec:  bsr     chrget
        beq     newstt          ; an empty statement
        bsr     execute
        bra     newstt
.endline:
        ldaa    CURLIN
        inca
        beq     .ready          ; the end of a direct line
        ldd     1,x
        beq     .end            ; the end of the program
        inx
        bsr     setline
        bra     .exec
; Runs line X from its start after a jump: the keyboard is polled here too, so that a
; GOTO to itself stops at BREAK; CONT then starts the line again.
runline:
        dex
        stx     STMTPTR
        inx
        bsr     setline
        bsr     pollsome
        bra     .exec
; CURLIN = line X, TXTPTR just before its text.
setline:
        ldd     2,x
        std     CURLIN
        inx
        inx
        inx
        stx     TXTPTR
        rts
; The keyboard (and BREAK) every fourth time. Keeps X = TXTPTR.
pollsome:
        dec     POLLCNT
        bne     .due
        ldaa    #4
        staa    POLLCNT
        jsr     pollkeys
        ldx     TXTPTR
.due:   rts
; END: stops quietly; CONT goes on after it.
end:
.end:   jsr     keepcont
.ready: jmp     ready

; Runs the statement whose first character is A (TXTPTR at it).
execute: SUBROUTINE
        tsta
        bpl     .let
        cmpa    #LASTSTMT
        bhi     snerr2
        asla                    ; (the token's top bit goes)
        tab
        ldx     #stmttable
        abx
        ldx     0,x
        pshx
        bra     chrget          ; enter the statement at its next character
.let:   jmp     let
snerr2: jmp     snerr

; ---------------------------------------------------------------------------------------
; Reading the text. chrget steps to the next character, chrgot stays; both skip blanks
; and return A = the character, X = TXTPTR, Z at the end of a statement (0 or ":"), C on
; a digit.
chrget: SUBROUTINE
        ldx     TXTPTR
.next:  inx
.got:   ldaa    0,x
        cmpa    #' 
        beq     .next
        stx     TXTPTR
        cmpa    #':
        bhs     .done
        suba    #'0
        suba    #-'0
.done:  rts
chrgot: ldx     TXTPTR
        bra     .got

; Platform glue: peekch leaves the next character, getch takes it (Z at the end).
peekch  equ     chrgot
getch:  bsr     chrgot
        beq     .end
        inx
        stx     TXTPTR
        tsta
.end:   rts

; The next character must be "," or "(" or B; takes it, else ?SN ERROR.
expectcomma:
        ldab    #',
        dc.b    $8C             ; (skips the next load)
openparen:
        ldab    #'(
expect: bsr     chrgot
        cba
        bne     snerr2
        bra     chrget
; Takes the next character when it is B: C set; else C clear.
accept: bsr     chrgot
        cba
        clc
        bne     .no
        bsr     chrget
        sec
.no:    rts
