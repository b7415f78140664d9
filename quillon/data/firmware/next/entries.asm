; The ROM interface MC-10 machine-code programs call at fixed addresses: key poll,
; character output, screen clearing, points, delays, the copy routine and the ways back
; to BASIC. Each entry is pinned by a guard; the routines behind the JMPs fill the gaps.
; They keep their state only in the system page locations programs know, and use no
; direct-page byte: programs keep their own variables there.

TCSR            equ     $08     ; timer control and status: bit 6 the output-compare flag
OCRH            equ     $0B     ; output compare register, high byte first

        MAC ENTRY
        if      * != {1}
        echo    "entry ", {1}, " is at ", *
        err     ; a program entry point moved
        endif
        ENDM

; ---------------------------------------------------------------------------------------
        FILLTO  $F79D
        ENTRY   $F79D
        jmp     basicstart      ; a full restart of BASIC
        FILLTO  $F7AA
        ENTRY   $F7AA
        jmp     backtobasic     ; back to "OK", the program kept
        ENTRY   $F7AD
; Copies the count of bytes given by the byte at X from X + 1 on to D; returns D past
; the copy. Only the stack holds the destination, so any direct page works.
copyblock: SUBROUTINE
        pshb
        psha
        ldab    0,x
        beq     .done
.byte:  inx
        ldaa    0,x
        pshx
        tsx
        ldx     2,x
        staa    0,x
        tsx
        inc     3,x
        bne     .same
        inc     2,x
.same:  pulx
        decb
        bne     .byte
.done:  pula
        pulb
        rts

        FILLTO  $F7CF
        ENTRY   $F7CF
        dc.b    1, $39          ; one RTS, as the hooks hold
        FILLTO  $F7DE
        ENTRY   $F7DE
        dc.b    1, $39

        include "cursor.asm"

        FILLTO  $F85E
        ENTRY   $F85E
        ldx     #1016           ; about 6100 cycles
        ENTRY   $F861
; X times 6 cycles (X = 0: 65536 times).
delay6: dex
        bne     delay6
        rts

        FILLTO  $F879
        ENTRY   $F879
        jmp     quickkey
        FILLTO  $F883
        ENTRY   $F883
        jsr     KEYHOOK
        ENTRY   $F886
        jmp     keypoll

; A = 0, Z set, at once when neither a key nor SHIFT, CONTROL or BREAK is down; else a
; key poll.
quickkey: SUBROUTINE
        clra                    ; every column
        jsr     modcarry        ; carry clear: a modifier down
        bsr     $F8E4           ; $FF: no row pulled low (the carry kept)
        adca    #0              ; 0 only when neither
        bne     $F883
        coma
        staa    P1DATA
        clra
        rts

        FILLTO  $F8CE
        ENTRY   $F8CE
        ldaa    #$7F            ; SHIFT
        ENTRY   $F8D0
; A to Port 1; A = $FF (Z clear) when the modifier line reads down, else 0 (Z set).
modline: SUBROUTINE
        staa    P1DATA
        ldaa    P2DATA
        lsra
        lsra                    ; carry clear: down
        ldaa    #0              ; (keeps the carry)
        adca    #$FF
        rts

        FILLTO  $F8E2
        ENTRY   $F8E2
        stab    P1DATA
        ENTRY   $F8E4
        ldaa    LATCH           ; rows, a 0 bit a pressed key
        oraa    #$C0
        rts

        include "keytables.asm"

        FILLTO  $F956
        ENTRY   $F956
        dc.b    $40

        include "screen.asm"

        FILLTO  $F9C6
        ENTRY   $F9C6
        jsr     CHARHOOK
        ENTRY   $F9C9
        pshx
        pshb
        psha
        bra     $FA1B

        include "numbers.asm"

        FILLTO  $FA1B
        ENTRY   $FA1B
; Character A to the screen when PROGDEVICE is 0 (other devices take nothing), then
; pops A, B and X and returns past them.
charout: SUBROUTINE
        tst     PROGDEVICE
        bne     scrdone
        ldx     CURPOS
        cpx     #SCREEN         ; a cursor a program left off the screen starts at home
        blo     .home
        cpx     #SCREENEND
        blo     .at
.home:  ldx     #SCREEN
.at:    cmpa    #13
        bne     scrchar
        ldab    #BLANK          ; blanks to the start of the next line
.blank: stab    0,x
        inx
        pshx
        pula
        pula
        anda    #31
        bne     .blank
        bra     scrmoved

; Prints the character in A on the screen, or on the printer while PRFLAG is set. ASCII
; 32-127 (lower case shows inverse), $80-$FF semigraphics, 13 new line, 8 back space.
; Keeps every register.
putch:
        pshx
        pshb
        psha
; Prints A as putch does, A, B and X already on the stack (popped on the way out).
putpushed:
        tst     PRFLAG
        beq     .screen
        jmp     prputch
.screen:
        ldx     CURPOS
        bra     .at

; Character A at X, the cursor (not 13): the stack holds A, B and X above the return
; address, popped on the way out. The ROM interface's character output ends here too.
scrchar: SUBROUTINE
        cmpa    #8
        beq     .bs
        tsta
        bmi     .store          ; semigraphics as they are
        cmpa    #$20
        blo     scrdone         ; other control characters show nothing
        cmpa    #$40
        bhs     .letters
        adda    #$40            ; " ".."?" sit at $60-$7F
        bra     .store
.letters:
        cmpa    #$60
        blo     .store          ; "@".."_" sit at $40-$5F
        suba    #$60            ; lower case: the inverse capital
.store: staa    0,x
        inx
scrmoved:
        stx     CURPOS
        cpx     #SCREENEND
        blo     scrdone
        jsr     scroll
scrdone:
        pula
        pulb
        pulx
        rts
.bs:    cpx     #SCREEN
        beq     scrdone
        dex
        ldab    #BLANK
        stab    0,x
        bra     scrmoved

; The key poll: a key newly down since the last poll, debounced, as its character.
keypoll: SUBROUTINE
        pshb
        pshx
        bsr     kpbreak         ; BREAK first: this read also paces QuickType
        bne     kpout
; The rest of a poll, after BREAK, with B and X on the stack. BASIC's tape scan enters
; here.
kpmatrix:
        bsr     readmods
        stab    KPMODS
        ldx     #KEYROWS
        ldab    #$FE            ; column 0 low
.column:
        jsr     $F8E2
        psha
        coma                    ; down now...
        anda    0,x             ; ...and up at the last poll
        bne     .new
        pula
        staa    0,x
        inx
        sec                     ; the next column low
        rolb
        bcs     .column
        bra     .none
.new:   ins
        pshx
        pshx                    ; B = the column, from its row copy's address
        ins
        pulb
        subb    #<KEYROWS
        ldx     DEBOUNCE        ; still down a moment later?
        jsr     $F861           ; (keeps A and B, the column still selected)
        pulx
        psha
        jsr     $F8E4
        staa    0,x             ; what counts from now on
        coma
        tsx
        anda    0,x
        ins
        beq     .none
        bsr     rowcode         ; the lowest row newly down gives the code
        stab    KPCODE
        ldaa    KPMODS
        bpl     .char
        clra                    ; CONTROL with a key: the key alone
        cmpb    #32
        bne     .char
        ldaa    SGCOLOUR        ; CONTROL+0: the next colour
        adda    #$10
        staa    SGCOLOUR
.none:  clra
        bra     kpout
.char:  jsr     keychar
kpout:  ldab    #$FF
        stab    P1DATA
        pulx
        pulb
        tsta
        rts

; BREAK (Port 2 bit 1 with P12 low): A = 3 when it has gone down since the last poll,
; else 0; Z follows A. Keeps B and X.
kpbreak: SUBROUTINE
        ldaa    #$FB
        bsr     modcarry
        bcs     .up
        tst     KPBREAK
        bne     .held
        inc     KPBREAK
        ldaa    #3
        rts
.up:    clr     KPBREAK
.held:  clra
        rts

; Writes A to Port 1, then gives the modifier line (Port 2 bit 1) in the carry: clear
; when the key is down. Keeps B and X.
modcarry:
        staa    P1DATA
        ldaa    P2DATA
        lsra
        lsra
        rts

; B = the modifiers down: bit 6 SHIFT (P17 low), bit 7 CONTROL (P10 low). Keeps X.
readmods:
        ldaa    #$7F
        bsr     modcarry
        rorb
        ldaa    #$FE
        bsr     modcarry
        rorb
        comb
        andb    #$C0
        rts

; B = 8 x (the lowest row bit set in A) + B: the key code of a row in column B.
rowcode: SUBROUTINE
        lsra
        bcs     .done
        addb    #8
        bra     rowcode
.done:  rts

        FILLTO  $FB44
        ENTRY   $FB44
; The cell at X gets $80, the colour at $82, the mask at POINTMASK and its own low four
; bits when it already held a semigraphic code. A = the new byte; keeps B and X.
setpoint: SUBROUTINE
        ldaa    0,x
        bmi     .graphic
        clra
.graphic:
        anda    #$0F
        oraa    POINTMASK
        oraa    #$80
        pshb
        ldab    $82
        andb    #$70
        aba                     ; (no bits in common: an OR)
        pulb
        staa    0,x
        rts

        FILLTO  $FB7C
        ENTRY   $FB7C
; B = y, x on the stack: X = its cell, B = its quadrant bit (also in POINTMASK), A = $FF;
; x leaves the stack.
pointcell: SUBROUTINE
        ldaa    #$08
        lsrb                    ; y / 2, carry: y odd
        bcc     .top
        ldaa    #$02
.top:   staa    POINTMASK
        ldaa    #32
        mul
        addd    #SCREEN
        tsx
        lsr     0,x             ; x / 2, carry: x odd
        bcc     .left
        lsr     POINTMASK
.left:  addb    0,x
        adca    #0
        ins
        pshb
        psha
        pulx
        ldab    POINTMASK
        ldaa    #$FF
        rts

        FILLTO  $FBC4
        ENTRY   $FBC4
; Colour B: 0 black, 1-8 the solid block of that colour.
clscolour: SUBROUTINE
        tstb
        beq     .black
        decb
        aslb
        aslb
        aslb
        aslb
        orab    #$8F
        bra     clsfill
.black: ldab    #$80
        bra     clsfill
        ENTRY   $FBD4
        ldab    #BLANK
; Fills the screen with B, keeping A; the cursor goes home and X = the screen's end.
clsfill: SUBROUTINE
        psha
        tba
        ldx     #SCREEN
        stx     CURPOS
; Fills from X to the screen's end with D, then pops A.
scrfill:
.fill:  std     0,x
        inx
        inx
        cpx     #SCREENEND
        bne     .fill
        pula
        rts
