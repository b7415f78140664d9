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
        jsr     anyrows         ; is any key down at all?
        beq     .none
        jsr     readmods
        stab    MODS
        clrb
.column:
        jsr     columnrows
        coma                    ; the rows pulled low
        bne     .found
        incb
        cmpb    #8
        bne     .column
.none:  ldaa    #$FF
        staa    LASTKEY
        clc
        bra     .out
.found: stab    COLUMN
        psha                    ; debounce: the same rows a moment later
        ldab    #12
.pause: decb
        bne     .pause
        ldaa    LATCH
        coma
        anda    #$3F
        pulb
        cba
        bne     .none
        ldab    COLUMN
        jsr     rowcode
        orab    MODS
        tba
        eorb    LASTKEY         ; SHIFT or CONTROL changing alone is no new press:
        staa    LASTKEY         ; releasing SHIFT a moment before the key must not
        clc                     ; type the key a second time
        andb    #$3F
        beq     .out            ; held
        ldx     #REPDELAY
        stx     REPCNT
        sec
.out:   ldab    #$FF
        stab    P1DATA
        pulx
        pulb
        rts

; Reads BREAK (Port 2 bit 1 with P12 low) and sets BRKHIT when it goes down. Changes A.
scanbreak: SUBROUTINE
        ldaa    #$FB            ; P12 low: BREAK
        jsr     modcarry
        bcs     .up
        tst     BRKDOWN         ; a press counts once, however long it is held
        bne     .done
        inc     BRKDOWN
        inc     BRKHIT
.done:  rts
.up:    clr     BRKDOWN
        rts

; Turns the key code in A into the character it types: ASCII, a semigraphic block ($80+),
; 8 for the left arrow, "^" for the up arrow, $15 for line delete, 0 for nothing. SHIFT+0
; flips the case and CONTROL+0 steps the semigraphic colour here, at once; CONTROL with
; a keyword key types the keyword. Keeps B and X.
decodekey: SUBROUTINE
        pshb
        pshx
        tab
        andb    #$3F
        tsta
        bmi     .control
        jsr     keychar
        bra     .out
.control:
        cmpb    #32
        bne     .word
        ldaa    SGCOLOUR        ; CONTROL+0: next semigraphic colour
        adda    #$10
        anda    #$70
        staa    SGCOLOUR
        bra     .nothing
.word:  ldx     #controlwords
        abx
        ldaa    0,x
        bpl     .out            ; an editing key, or nothing
        jsr     typekeyword     ; a keyword, through the type-ahead
.nothing:
        clra
.out:   pulx
        pulb
        rts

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

; The next character typed: from the type-ahead ring, else from a fresh scan. A = 0 when
; none, 3 for BREAK. Handles auto-repeat. Keeps B and X.
inkey:  SUBROUTINE
        pshb
        pshx
        ldab    KBHEAD
        cmpb    KBTAIL
        bne     .ring
        jsr     scankb
        ldab    BRKHIT          ; (keeps the carry)
        bne     .break
        bcs     .new
        cmpa    #$FF
        beq     .none
        ldx     REPCNT          ; held: count down to the next repeat
        dex
        stx     REPCNT
        bne     .none
        ldx     #REPRATE
        stx     REPCNT
.new:   jsr     decodekey
        bra     .out
.break: clr     BRKHIT
        ldaa    #3
        bra     .out
.none:  clra
        bra     .out
.ring:  ldx     #KEYBUF
        abx
        ldaa    0,x
        incb
        andb    #KEYBUFSIZE-1
        stab    KBHEAD
.out:   pulx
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

; Every column low: A = the rows any key pulls low, Z set when none. Keeps B and X.
anyrows:
        clr     P1DATA
        ldaa    LATCH
        coma
        anda    #$3F
        rts

; The tape readers' scan, between bits: BREAK every time, the rest of the scan only when
; the rows pulled low have changed since the last one. A key held through a load (the
; ENTER that typed CLOAD, seconds long when the emulator runs fast) then costs no bits of
; a recording, which goes on whether the reader listens or not. The rows are read right
; after BREAK, as in a whole scan, so that QuickType's key is seen at the read it pressed.
tapekeys: SUBROUTINE
        jsr     scanbreak
        bsr     anyrows         ; every column low: the rows any key pulls
        cmpa    TAPEROWS
        beq     .same
        staa    TAPEROWS
        jsr     scanmatrix
        bra     scanned
.same:  ldab    #$FF            ; no column selected
        stab    P1DATA
        clc                     ; no new key; BREAK, if it went down, stops the load
        bra     scanned

; Waits for a character, blinking the cursor. A = the character, 3 for BREAK.
getkey: SUBROUTINE
        jsr     showcursor
.restart:
        ldx     #BLINKTIME
        stx     BLINK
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
        jsr     flipcursor
        bra     .restart
.got:   jmp     hidecursor

; What CONTROL types with each key: an editing code (left arrow 8, up arrow "^", line
; delete $15), a keyword token, or 0 for nothing; by the keyboard legends.
controlwords:
        dc.b    0, 8, $A8, 0, $85, $97, $86, $83, $9E, $88, $84, $96, $A4, 0, 0, $A0
        dc.b    0, $15, $98, 0, 0, $87, $A7, "^", $A9, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, $90, $8B, $9C, $9A, $91, $8E, $92, $93, $80, $89, $94, 0, $8A, 0, 0
