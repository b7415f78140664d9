; The keyboard: matrix scan, key decoding and the type-ahead ring.
;
; One scan reads BREAK first (Port 2 bit 1 with P12 low; this read is also what paces
; QuickType), then whether any matrix key is down at all, and only then SHIFT, CONTROL and
; the columns one at a time.

REPDELAY        equ     1500    ; scans before a held key repeats
REPRATE         equ     250     ; scans between repeats
BLINKTIME       equ     2000    ; idle scans between cursor blinks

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

; The next character typed: from the type-ahead ring, else from a fresh scan. A = 0 when
; none, 3 for BREAK. Handles auto-repeat. Changes B and X.
inkey:  SUBROUTINE
        ldab    KBHEAD
        cmpb    KBTAIL
        beq     .scan
        ldx     #KEYBUF
        abx
        ldaa    0,x
        incb
        andb    #KEYBUFSIZE-1
        stab    KBHEAD
        rts
.break: clr     BRKHIT
        ldaa    #3
        rts
.scan:  jsr     scankb
        ldab    BRKHIT          ; (keeps the carry)
        bne     .break
        bcs     decodekey       ; new
        cmpa    #$FF
        beq     nokey
        ldx     REPCNT          ; held: count down to the next repeat
        dex
        stx     REPCNT
        bne     nokey
        ldx     #REPRATE
        stx     REPCNT
; Turns the key code in A into the character it types: ASCII, a semigraphic block ($80+),
; 8 for the left arrow, "^" for the up arrow, $15 for line delete, 0 for nothing. SHIFT+0
; flips the case and CONTROL+0 steps the semigraphic colour here, at once; CONTROL with
; a keyword key puts the keyword in the type-ahead ring. Changes B and X.
decodekey: SUBROUTINE
        tab
        andb    #$3F
        tsta
        bmi     .control
        jmp     keychar
.control:
        cmpb    #32
        bne     .word
        ldaa    SGCOLOUR        ; CONTROL+0: next semigraphic colour
        adda    #$10
        anda    #$70
        staa    SGCOLOUR
        bra     nokey
.word:  ldx     #controlwords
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
nokey:  clra
.out:   rts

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

; A scan while a program runs: BREAK stops it, other keys wait in the type-ahead ring.
; Changes A, B and X.
pollkeys: SUBROUTINE
        bsr     scankb
; What a scan found (carry and A as scankb leaves them): acted on.
scanned:
        ldab    BRKHIT          ; (keeps the carry)
        bne     .break
        bcc     .done
        bsr     decodekey
        tsta
        bne     queuekey
.done:  rts
.break: clr     BRKHIT
        jmp     dobreak

; The tape readers' scan, between bits: BREAK every time, the rest of the scan only when
; the rows pulled low have changed since the last one. A key held through a load (the
; ENTER that typed CLOAD, seconds long when the emulator runs fast) then costs no bits of
; a recording, which goes on whether the reader listens or not. The rows are read right
; after BREAK, as in a whole scan, so that QuickType's key is seen at the read it pressed.
tapekeys: SUBROUTINE
        bsr     scanbreak
        bsr     anyrows         ; every column low: the rows any key pulls
        cmpa    TAPEROWS
        beq     .same
        staa    TAPEROWS
        bsr     scanmatrix
        bra     scanned
.same:  ldab    #$FF            ; no column selected
        stab    P1DATA
        clc                     ; no new key; BREAK, if it went down, stops the load
        bra     scanned

; Every column low: A = the rows any key pulls low, Z set when none. Keeps B and X.
anyrows:
        clr     P1DATA
; The rows the selected columns pull low in A, Z set when none. Keeps B and X.
rowsdown:
        ldaa    LATCH
        coma
        anda    #$3F
        rts

; Reads BREAK (Port 2 bit 1 with P12 low) and sets BRKHIT when it goes down. Changes A.
scanbreak: SUBROUTINE
        ldaa    #$FB            ; P12 low: BREAK
        jsr     modcarry
        bcs     .up
        ldaa    BRKDOWN         ; a press counts once, however long it is held
        bne     .done
        inc     BRKDOWN
        inc     BRKHIT
.done:  rts
.up:    clr     BRKDOWN
        rts

; Returns in A the code of the key down (bit 7 CONTROL, bit 6 SHIFT, bits 0-5 the key
; code) or $FF for none; carry set when it was not down at the previous scan. Sets BRKHIT
; when BREAK goes down. Changes B and X.
scankb: SUBROUTINE
        bsr     scanbreak
; The rest of the scan, after BREAK.
scanmatrix:
        bsr     anyrows         ; is any key down at all?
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
.found: psha                    ; debounce: the same rows a moment later
        ldx     #10
.pause: dex
        bne     .pause
        bsr     rowsdown
        tsx
        cmpa    0,x
        pula
        bne     .none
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
        rts

; What CONTROL types with each key: an editing code (left arrow 8, up arrow "^", line
; delete $15), a keyword token, or 0 for nothing; by the keyboard legends.
controlwords:
        dc.b    0, 8, $A8, 0, $85, $97, $86, $83, $9E, $88, $84, $96, $A4, 0, 0, $A0
        dc.b    0, $15, $98, 0, 0, $87, $A7, "^", $A9, 0, 0, 0, 0, 0, 0, 0
        dc.b    0, $90, $8B, $9C, $9A, $91, $8E, $92, $93, $80, $89, $94, 0, $8A, 0, 0
