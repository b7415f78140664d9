; The keyboard as BASIC reads it: the ROM's key poll (entries.asm) does the scan, the
; debounce and the decoding; here are auto-repeat, CONTROL's editing codes and keywords,
; the blinking cursor and the type-ahead ring.

REPDELAY        equ     500     ; polls before a held key repeats
REPRATE         equ     85      ; polls between repeats
BLINKTIME       equ     300     ; idle polls between cursor blinks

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
        bne     .count
        ldx     #KEYROWS        ; time to repeat: every key counts as up, so the next
        ldd     #$FF08          ; poll finds the held one newly down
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

; A key poll while a program runs: BREAK stops it, other keys wait in the type-ahead ring
; (a held key does not repeat there). Changes A, B and X.
pollkeys: SUBROUTINE
        jsr     keypoll
; What a poll found (A) acted on.
scanned:
        bsr     basicchar
        beq     .done
        cmpa    #3
        bne     queuekey
        jmp     dobreak
.done:  rts

; The tape readers' poll, between bits: BREAK every time, the rest of the poll only when
; the rows pulled low have changed since the last one. A key held through a load (the
; ENTER that typed CLOAD, seconds long when the emulator runs fast) then costs no bits of
; a recording, which goes on whether the reader listens or not. The rows are read right
; after BREAK, as in a whole poll, so that QuickType's key is seen at the read it pressed.
tapekeys: SUBROUTINE
        bsr     .poll
        bra     scanned
.poll:  pshb                    ; as the key poll keeps them
        pshx
        jsr     kpbreak
        bne     .out
        clrb                    ; every column low: the rows any key pulls
        jsr     $F8E2
        coma                    ; (never $FF, TAPEROWS before the first poll)
        cmpa    TAPEROWS
        beq     .same
        staa    TAPEROWS
        jmp     kpmatrix
.same:  clra
.out:   jmp     kpout

; What CONTROL types with each key: an editing code (left arrow 8, up arrow "^", line
; delete $15), a keyword token, or 0 for nothing; by the keyboard legends.
controlwords:
        dc.b    0, 8, $A8, 0, $85, $97, $86, $83, $9E, $88, $84, $96, $A4, 0, 0, $A0
        dc.b    0, $15, $98, 0, 0, $87, $A7, "^", $A9, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, $90, $8B, $9C, $9A, $91, $8E, $92, $93, $80, $89, $94, 0, $8A, 0, 0
