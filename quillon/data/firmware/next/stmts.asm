; The statements: assignment, control flow, PRINT and the machine's own commands.
;
; A statement is entered with A = its first character past the keyword (TXTPTR at it)
; and returns with TXTPTR at its end. FOR, NEXT, GOSUB and RETURN keep their frames on the
; processor stack; they drop their own return address and go on at newstt.

FORFRAME        equ     18      ; $80, variable, text, line, STEP's sign, STEP (5), TO (5)
GOSUBFRAME      equ     5       ; $82, line, text

; [LET] variable = expression
let:    SUBROUTINE
        jsr     getvar
        stx     FORPNT
        ldaa    VALTYP
        psha
        ldab    #TOK_EQUAL
        jsr     expect
        jsr     frmevl
        pula
        cmpa    VALTYP
        bne     tmerr3
; Stores the value just evaluated in the variable at FORPNT.
assign: tst     VALTYP
        bne     .string
        ldx     FORPNT
        jmp     fstore
.string:
        jmp     strassign
tmerr3: jmp     tmerr

; REM, and the rest of a line that IF found false.
rem:    SUBROUTINE
        ldx     TXTPTR
        dex
.skip:  inx
        tst     0,x
        bne     .skip
        stx     TXTPTR
        rts

; DATA (when run): to the end of the statement, over strings.
data:   SUBROUTINE
        bsr     stmtend
        stx     TXTPTR
        rts
; X = the end of the statement at TXTPTR (":" outside quotes, or the 0).
stmtend:
        ldx     TXTPTR
        clrb                    ; in quotes
.scan:  ldaa    0,x
        beq     .end
        cmpa    #'"
        bne     .colon
        comb
.colon: tstb
        bne     .on
        cmpa    #':
        beq     .end
.on:    inx
        bra     .scan
.end:   rts

; GOSUB line
gosub:  SUBROUTINE
        jsr     linget
gosubln:
        ins                     ; the return to the statement loop
        ins
        jsr     aryroom         ; ?OM ERROR before the frame would reach the variables
        ldx     TXTPTR
        pshx
        ldx     CURLIN
        pshx
        ldaa    #TOK_GOSUB
        psha
        bra     gotoln

; IF expression THEN line | statements, IF expression GOTO line
if:     SUBROUTINE
        jsr     frmevl
        jsr     chrgot
        cmpa    #TOK_GOTO
        beq     .test
        ldab    #TOK_THEN
        jsr     expect
.test:  ldaa    FACEXP          ; Z: false
        beq     rem
        jsr     chrgot
        bcs     goto
        jmp     execute         ; (GOTO too)

; GOTO line
goto:   SUBROUTINE
        jsr     linget
        ins                     ; no return to the statement loop
        ins
; Goes on at line LINENUM.
gotoln: ldx     CURLIN          ; forward: from the current line on
        cpx     LINENUM
        ldx     TXTTAB          ; (C kept)
        bhs     .find
        bsr     rem             ; X = TXTPTR at the end of this line
        inx
.find:  jsr     findfrom
        bcc     .ul
        jmp     runline
.ul:    ldab    #ERR_UL
        jmp     error

; ON expression GOTO|GOSUB line, ...: past the list falls through.
on:     SUBROUTINE
        jsr     getbyte
        jsr     chrgot
        cmpa    #TOK_GOTO
        beq     .kind
        cmpa    #TOK_GOSUB
        bne     snerr5
.kind:  psha
.next:  pshb
        jsr     chrget
        jsr     linget
        pulb
        decb
        beq     .take
        ldaa    #',
        cmpa    0,x
        beq     .next
        pula
        rts
.take:  pula
        cmpa    #TOK_GOSUB
        beq     gosubln
        ins
        ins
        bra     gotoln
snerr5: jmp     snerr

; FOR variable = start TO end [STEP step]
for:    SUBROUTINE
        ins
        ins
        jsr     aryroom         ; ?OM ERROR before the frame would reach the variables
        inc     SUBFLG          ; no arrays
        jsr     let
        clr     SUBFLG
        jsr     chknum
        ldx     FORPNT
        stx     VARPNT
        bsr     findfor         ; an open loop of the same variable ends here
        bne     .new
        ldab    #FORFRAME
        abx
        txs
.new:   ldab    #TOK_TO
        jsr     expect
        jsr     frmnum
        jsr     pushfac         ; the limit
        ldab    #1
        jsr     givb
        ldab    #TOK_STEP
        jsr     accept
        bcc     .step
        jsr     frmnum
.step:  jsr     pushfac         ; STEP
        jsr     fsgnb           ; and its sign
        pshb
        ldx     CURLIN          ; where NEXT goes on: the end of this statement
        pshx
        ldx     TXTPTR
        pshx
        ldx     FORPNT
        pshx
        ldaa    #TOK_FOR
        psha
        jmp     newstt

; X = the FOR frame of variable VARPNT (Z set), from the top of the stack down to the
; first GOSUB frame; VARPNT 0: the first FOR frame.
findfor: SUBROUTINE
        tsx
        inx
        inx
.frame: cpx     FRETOP
        bhs     .none
        ldaa    0,x
        cmpa    #TOK_FOR
        bne     .done           ; (not Z)
        ldd     VARPNT
        beq     .done           ; (Z)
        subd    1,x
        beq     .done
        ldab    #FORFRAME
        abx
        bra     .frame
.none:  ldaa    #1              ; not Z
.done:  rts

; RETURN: back after the GOSUB, over the FOR loops opened since.
return: SUBROUTINE
        ins
        ins
        ldx     #1              ; no variable's address: past every FOR frame
        stx     VARPNT
        bsr     findfor         ; A = the kind of the frame found
        cmpa    #TOK_GOSUB
        bne     rgerr
        ldd     1,x
        std     CURLIN
        ldd     3,x
        std     TXTPTR
        ldab    #GOSUBFRAME
        abx
        txs
        jsr     data            ; the rest of the GOSUB (or ON ... GOSUB) statement
        jmp     newstt

; NEXT [variable [, variable ...]]
next:   SUBROUTINE
        ins
        ins
.var:   clra
        clrb
        std     VARPNT
        jsr     chrgot
        beq     .find
        inc     SUBFLG
        jsr     getvar
        clr     SUBFLG
.find:  bsr     findfor
        bne     nferr
        txs                     ; the frame at the top
        ldx     1,x
        jsr     fload           ; the variable
        tsx
        ldab    #8
        abx
        jsr     aload           ; STEP
        jsr     fadd
        tsx
        ldx     1,x
        jsr     fstore
        tsx
        ldab    #13
        abx
        jsr     aload           ; the limit
        jsr     fcmpa           ; B = the sign of limit - variable
        tsx
        addb    7,x             ; the sign of STEP: done when they cancel
        bne     .loop
        tst     7,x
        beq     .loop           ; both 0: equal with STEP 0 goes on
        ldab    #FORFRAME
        abx
        txs                     ; the frame goes
        jsr     chrgot
        cmpa    #',
        bne     .done
        jsr     chrget
        bra     .var
.loop:  tsx
        ldd     5,x
        std     CURLIN
        ldd     3,x
        std     TXTPTR
.done:  jmp     newstt
; Errors of the loops and CONT (as at snerr).
rgerr:  ldab    #ERR_RG
        dc.b    $8C
nferr:  ldab    #ERR_NF
        dc.b    $8C
cnerr:  ldab    #ERR_CN
        jmp     error

; CONT
cont:   SUBROUTINE
        jsr     ownprogram
        ldx     OLDTXT
        beq     cnerr
        stx     TXTPTR
        ldd     OLDLIN
        std     CURLIN
        ins
        ins
        jmp     newstt

; RUN [line]
run:    SUBROUTINE
        jsr     ownprogram
        jsr     chrgot
        beq     .all
        jsr     linget
        jsr     clearvars       ; (the stack too)
        jmp     gotoln
.all:   jsr     clearvars
        ldx     TXTTAB
        ldd     0,x
        beq     toready         ; no program
        jmp     runline

; NEW
new:    jsr     newprogram
toready:
        jmp     ready

; CLEAR [string space]
clear:  SUBROUTINE
        beq     .vars
        jsr     expr
        std     T0
        ldd     MEMSIZ
        subd    T0
        bcs     .om
        addd    #1
        std     T0              ; the new bottom of the string space
        subd    ARYEND
        bcs     .om
        subd    #STACKROOM
        bcs     .om
        ldd     T0
        std     FRETOP
.vars:  jmp     clearvars
.om:    jmp     omerr

; POKE address, value
poke:   jsr     expr
        pshb
        psha
        jsr     expectcomma
        jsr     getbyte
        pulx
        stab    0,x
        rts

; CLS [colour]: a green text screen, or the colour 0-8 (0 black) in semigraphics.
clsstmt: SUBROUTINE
        beq     .text
        jsr     getbyte
        cmpb    #8
        bhi     .fc
        jmp     clscolour
.text:  jmp     cls
.fc:    jmp     fcerr

; EXEC [address]: calls machine code, by default at the EXEC address. BASIC's direct
; page waits on the stack meanwhile: programs use that page freely and may still end
; with RTS.
exec:   SUBROUTINE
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

stmttable:
        dc.w    for, goto, gosub, rem, if, data, print, on, input, end, next, dim, read
        dc.w    let, run, restore, return, stopped, poke, cont, list, clear, new, cload
        dc.w    csave, llist, lprint, set, reset, clsstmt, sound, exec, skipf
