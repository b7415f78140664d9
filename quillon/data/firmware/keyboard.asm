; The keyboard: matrix scan, key decoding and the type-ahead ring.
;
; One scan reads BREAK first (Port 2 bit 1 with P12 low; this read is also what paces
; QuickType), then whether any matrix key is down at all, and only then SHIFT, CONTROL and
; the columns one at a time.

REPDELAY        equ     1500    ; scans before a held key repeats
REPRATE         equ     250     ; scans between repeats
BLINKTIME       equ     2000    ; idle scans between cursor blinks

; Returns in A the code of the key down (bit 7 CONTROL, bit 6 SHIFT, bits 0-5 the key
; code) or $FF for none; carry set when it was not down at the previous scan. Sets BRKHIT
; when BREAK goes down. Keeps B and X.
scankb: SUBROUTINE
        jsr     scanbreak
; The rest of the scan, after BREAK.
scanmatrix:
        pshb
        pshx
        clr     P1DATA          ; every column low: is any key down at all?
        ldaa    LATCH
        coma
        anda    #$3F
        bne     .some
.none:  ldaa    #$FF
        staa    LASTKEY
        clc
        bra     .out
.some:  clrb
        ldaa    #$7F            ; P17 low: SHIFT
        staa    P1DATA
        ldaa    P2DATA
        bita    #$02
        bne     .noshift
        orab    #$40
.noshift:
        ldaa    #$FE            ; P10 low: CONTROL
        staa    P1DATA
        ldaa    P2DATA
        bita    #$02
        bne     .noctrl
        orab    #$80
.noctrl:
        stab    MODS
        ldaa    #$FE
        staa    COLMASK
        clr     COLUMN
.column:
        ldaa    COLMASK
        staa    P1DATA
        ldaa    LATCH
        coma
        anda    #$3F
        bne     .found
        sec
        rol     COLMASK
        inc     COLUMN
        ldab    COLUMN
        cmpb    #8
        bne     .column
        bra     .none
.found: psha                    ; debounce: the same rows a moment later
        ldab    #12
.pause: decb
        bne     .pause
        ldaa    LATCH
        coma
        anda    #$3F
        pulb
        cba
        bne     .none
        clrb                    ; row = lowest row bit pulled low
.row:   lsra
        bcs     .code
        incb
        bra     .row
.code:  aslb
        aslb
        aslb
        addb    COLUMN
        orab    MODS
        tba
        eorb    LASTKEY         ; SHIFT or CONTROL changing alone is no new press:
        staa    LASTKEY         ; releasing SHIFT a moment before the key must not
        andb    #$3F            ; type the key a second time
        beq     .held
        ldx     #REPDELAY
        stx     REPCNT
        sec
        bra     .out
.held:  clc
.out:   ldab    #$FF
        stab    P1DATA
        pulx
        pulb
        rts

; Reads BREAK (Port 2 bit 1 with P12 low) and sets BRKHIT when it goes down. Changes A.
scanbreak: SUBROUTINE
        ldaa    #$FB            ; P12 low: BREAK
        staa    P1DATA
        ldaa    P2DATA
        bita    #$02
        bne     .up
        tst     BRKDOWN         ; a press counts once, however long it is held
        bne     .done
        inc     BRKDOWN
        inc     BRKHIT
.done:  rts
.up:    clr     BRKDOWN
        rts

; Turns the key code in A into the character it types: ASCII, a semigraphic block ($80+),
; 8 for the left arrow, "^" for the up arrow, $15 for line delete, 0 for nothing. SHIFT+0
; flips the case and CONTROL+0 steps the semigraphic colour here, at once. Keeps B and X.
decodekey: SUBROUTINE
        pshb
        pshx
        tab
        andb    #$3F
        cmpb    #48
        bhs     .nothing
        bita    #$80
        bne     .control
        bita    #$40
        bne     .shift
        ldx     #plainkeys
        abx
        ldaa    0,x
        cmpa    #'A
        blo     .out
        cmpa    #'Z
        bhi     .out
        ldab    CASEFLAG
        bitb    #1
        bne     .out
        oraa    #$20            ; lower case
        bra     .out
.control:
        ldaa    #8
        cmpb    #1              ; left arrow
        beq     .out
        ldaa    #'^
        cmpb    #23             ; up arrow
        beq     .out
        ldaa    #$15
        cmpb    #17             ; line delete
        beq     .out
        cmpb    #32
        bne     .keyword
        ldaa    SGCOLOUR        ; CONTROL+0: next semigraphic colour
        adda    #$10
        anda    #$70
        staa    SGCOLOUR
        bra     .nothing
.keyword:
        ldx     #controlwords   ; CONTROL+key types its keyword, through the type-ahead
        abx
        ldaa    0,x
        beq     .nothing
        jsr     typekeyword
        bra     .nothing
.shift: cmpb    #32
        bne     .shifted
        com     CASEFLAG        ; SHIFT+0: flip the case ($FF / $00)
.nothing:
        clra
.out:   pulx
        pulb
        rts
.shifted:
        stab    KEYCODE
        ldx     #plainkeys
        abx
        ldaa    0,x
        cmpa    #'A
        blo     .symbol
        cmpa    #'Z
        bhi     .symbol
        ldab    CASEFLAG        ; a letter: its block in upper-case mode
        bitb    #1
        beq     .out            ; lower-case mode: the capital
        ldab    KEYCODE         ; blocks go by key position, the same on both models
        decb
        cmpb    #25
        bhi     .out
        ldx     #blocks
        abx
        ldab    0,x
        bmi     .out            ; no block on this key
        orab    SGCOLOUR
        orab    #$80
        tba
        bra     .out
.symbol:
        ldab    KEYCODE
        ldx     #shiftedkeys
        abx
        ldaa    0,x
        bra     .out

; What each key code types, by the legends of the model.
plainkeys:
        IF ALICE
        dc.b    "@QBCDEFGHIJKL/NOPARSTUVZXYW", 0, 0, 0, 13, " 0123456789:M,-.;"
        ELSE
        dc.b    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 0, 13, " 0123456789:;,-./"
        ENDIF
shiftedkeys:
        IF ALICE
        dc.b    "@", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "?", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, 0, 0, 13, " ", 0, "!", $22, "#$%&'()*M<=>+"
        ELSE
        dc.b    "@", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, 0, 0, 13, " ", 0, "!", $22, "#$%&'()*+<=>?"
        ENDIF
; The keyword token CONTROL types with each key (0: none), by the keyboard legends.
controlwords:
        dc.b    0, 0, $A8, 0, $85, $97, $86, $83, $9E, $88, $84, $96, $A4, 0, 0, $A0
        dc.b    0, 0, $98, 0, 0, $87, $A7, 0, $A9, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, $90, $8B, $9C, $9A, $91, $8E, $92, $93, $80, $89, $94, 0, $8A, 0, 0

; Puts the letters of keyword token A in the type-ahead ring.
typekeyword: SUBROUTINE
        jsr     keywordtext
.next:  ldaa    0,x
        inx
        psha
        anda    #$7F
        jsr     queuekey
        pula
        tsta
        bpl     .next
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

; The semigraphic block (quadrant bits) of the letter keys, by key code 1-26 (the MC-10's
; A-Z), $80 for none (programs read ROM bytes as random numbers: no runs of $FF).
blocks: dc.b    9, 0, 2, 7, 13, 6, 5, $80, $80, $80, $80, $80, $80
        dc.b    $80, $80, $80, 15, 12, 8, 11, $80, 1, 14, 3, 10, 4

; The next character typed: from the type-ahead ring, else from a fresh scan. A = 0 when
; none, 3 for BREAK. Handles auto-repeat. Keeps B and X.
inkey:  SUBROUTINE
        pshb
        ldab    KBHEAD
        cmpb    KBTAIL
        bne     .ring
        jsr     scankb
        bcs     .pressed
        tst     BRKHIT
        bne     .break
        cmpa    #$FF
        beq     .none
        pshx                    ; held: count down to the next repeat
        ldx     REPCNT
        dex
        stx     REPCNT
        pulx
        bne     .none
        pshx
        ldx     #REPRATE
        stx     REPCNT
        pulx
.pressed:
        tst     BRKHIT
        bne     .break
.new:   jsr     decodekey
        pulb
        rts
.break: clr     BRKHIT
        ldaa    #3
        pulb
        rts
.none:  clra
        pulb
        rts
.ring:  pshx
        ldx     #KEYBUF
        abx
        ldaa    0,x
        incb
        andb    #KEYBUFSIZE-1
        stab    KBHEAD
        pulx
        pulb
        rts

; A scan while a program runs: BREAK stops it, other keys wait in the type-ahead ring.
pollkeys: SUBROUTINE
        jsr     scankb
; What a scan found (carry and A as scankb leaves them): acted on.
scanned:
        bcc     .old
        tst     BRKHIT
        bne     .break
        jsr     decodekey
        tsta
        beq     .done
        jsr     queuekey
.done:  rts
.old:   tst     BRKHIT
        beq     .done
.break: clr     BRKHIT
        jmp     dobreak

; The tape readers' scan, between bits: BREAK every time, the rest of the scan only when
; the rows pulled low have changed since the last one. A key held through a load (the
; ENTER that typed CLOAD, seconds long when the emulator runs fast) then costs no bits of
; a recording, which goes on whether the reader listens or not. The rows are read right
; after BREAK, as in a whole scan, so that QuickType's key is seen at the read it pressed.
tapekeys: SUBROUTINE
        jsr     scanbreak
        clr     P1DATA          ; every column low: the rows any key pulls
        ldaa    LATCH
        coma
        anda    #$3F
        cmpa    TAPEROWS
        bne     .changed
        ldab    #$FF            ; no column selected
        stab    P1DATA
        clc                     ; no new key; BREAK, if it went down, stops the load
        jmp     scanned
.changed:
        staa    TAPEROWS
        jsr     scanmatrix
        jmp     scanned

; Waits for a character, blinking the cursor. A = the character, 3 for BREAK.
getkey: SUBROUTINE
        ldx     #BLINKTIME
        stx     BLINK
        jsr     showcursor
.wait:  jsr     inkey
        tsta
        bne     .got
        ldx     SEED            ; stir the random numbers while waiting
        inx
        stx     SEED
        ldx     BLINK
        dex
        stx     BLINK
        bne     .wait
        ldx     #BLINKTIME
        stx     BLINK
        tst     CURSHOWN
        bne     .hide
        jsr     showcursor
        bra     .wait
.hide:  jsr     hidecursor
        bra     .wait
.got:   jsr     hidecursor
        rts
