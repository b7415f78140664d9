; The keyboard as BASIC reads it: the ROM's key poll (entries.asm) does the scan, the
; debounce and the decoding; here are auto-repeat, CONTROL's editing codes and keywords,
; the blinking cursor and the type-ahead ring.

REPDELAY        equ     1040    ; polls before a held key repeats
REPRATE         equ     165     ; polls between repeats
BLINKTIME       equ     460     ; idle polls between cursor blinks

; Waits for a character, blinking the cursor. A = the character, 3 for BREAK. Changes B
; and X.
getkey: SUBROUTINE
        jsr     showcursor
.restart:
        ldx     #BLINKTIME
        stx     BLINK
.wait:  bsr     inkey
        tsta
        bne     .got
        ldx     BLINK
        dex
        stx     BLINK
        bne     .wait
        jsr     flipcursor
        bra     .restart
.got:   jmp     hidecursor

; The next character typed: from the type-ahead ring, else from a key poll. A = 0 when
; none, 3 for BREAK. A key held down types again, first after REPDELAY polls, then every
; REPRATE. Changes B and X.
inkey:  SUBROUTINE
        ldab    KBHEAD
        cmpb    KBTAIL
        beq     .poll
        ldx     #KEYBUF
        abx
        ldaa    0,x
        incb
        andb    #KEYBUFSIZE-1
        stab    KBHEAD
        rts
.poll:  jsr     keypoll
        bne     basicchar       ; a new key, or BREAK
        clrb                    ; every column: is a key held?
        jsr     $F8E2
        ldab    #$FF            ; no column selected (Port 2 reads with P12 low pace QuickType)
        stab    P1DATA
        ldx     #REPDELAY
        inca                    ; $FF: none
        beq     .count
        ldx     REPCNT
        dex
        bne     .count          ; time to repeat: on into allkeysup
; Every key counts as up, so that the next poll finds a held one newly down; the next
; repeat REPRATE polls later. A = 0; changes B and X. Cold start enters here too.
allkeysup:
        ldx     #KEYROWS
        ldd     #$FF08
.up:    staa    0,x
        inx
        decb
        bne     .up
        ldx     #REPRATE
.count: stx     REPCNT
        clra
        rts

; A character from the key poll as BASIC takes it: CONTROL with a key gives the key's
; editing code (left arrow 8, up arrow "^", line delete $15), or puts its keyword in the
; type-ahead ring (A = 0), or gives 0. Z follows A. Changes B and X.
basicchar: SUBROUTINE
        cmpa    #3
        bls     .out            ; nothing, or BREAK (the modifiers are not read then)
        ldab    KPMODS
        bpl     .out
        ldab    KPCODE
        ldx     #controlwords
        abx
        ldaa    0,x
        bpl     .out            ; an editing key, or nothing
        jsr     keywordtext     ; a keyword: its letters through the type-ahead
.next:  ldaa    0,x
        anda    #$7F
        bsr     queuekey
        tst     0,x
        inx
        bpl     .next
        clra
.out:   tsta
        rts

; Puts A in the type-ahead ring (dropped when it is full). Keeps X.
queuekey: SUBROUTINE
        pshx
        ldab    KBTAIL
        ldx     #KEYBUF
        abx
        incb
        andb    #KEYBUFSIZE-1
        cmpb    KBHEAD
        beq     .full
        staa    0,x
        stab    KBTAIL
.full:  pulx
        rts

; The poll while a program runs, between statements, and between bits of the tape
; readers: BREAK stops the program, other keys wait in the type-ahead ring (a held key does
; not repeat there). BREAK is read every time, the rest of the poll only when the rows
; pulled low have changed since the last one: an idle poll then costs little, and a key
; held through a load (the ENTER that typed CLOAD, seconds long when the emulator runs
; fast) no bits of a recording, which goes on whether the reader listens or not. The rows
; are read right after BREAK, as in a whole poll, so that QuickType's key is seen at the
; read it pressed. Changes A, B and X.
pollkeys: SUBROUTINE
tapekeys:
        bsr     .poll
        bsr     basicchar
        beq     .done
        cmpa    #3
        bne     queuekey
        jmp     dobreak
.poll:  pshb                    ; as the key poll keeps them
        pshx
        jsr     kpbreak
        bne     .out
        clrb                    ; every column low: the rows any key pulls
        jsr     $F8E2
        coma                    ; (never $FF, TAPEROWS before a load's first poll)
        cmpa    TAPEROWS
        beq     .same
        staa    TAPEROWS
        jmp     kpmatrix
.same:  clra
.out:   jmp     kpout
.done:  rts

; What CONTROL types with each key: an editing code (left arrow 8, up arrow "^", line
; delete $15), a keyword token, or 0 for nothing; by the keyboard legends (B ABS, D GOSUB,
; E SET, F RETURN, G IF, H THEN, I NEXT, J GOTO, K SOUND, L PEEK, O STEP, R RESET, U FOR,
; V RND, X SGN, 1 RUN, 2 CONT, 3 CSAVE, 4 CLOAD, 5 NEW, 6 LIST, 7 CLEAR, 8 CLS, 9 PRINT,
; ":" END, ";" POKE, "-" STOP).
controlwords:
        dc.b    0, $08, $B3, 0, $82, $9B, $90, $84, $A3, $8A, $81, $9E, $BC, 0, 0, $A5
        dc.b    0, $15, $9C, 0, 0, $80, $B5, "^", $B1, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, $8E, $93, $98, $97, $96, $94, $95, $9D, $86, $89, $92, 0, $91, 0, 0
