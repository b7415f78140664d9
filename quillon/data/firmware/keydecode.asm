; What BASIC's keyboard scan and the ROM key poll share: the modifier lines, the code of
; a key, and the character a key types with or without SHIFT.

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

; The character key code B types, with SHIFT when bit 6 of A is set (the other bits do
; not count): ASCII, a plain letter in lower case when upper case is off, the
; semigraphic block of a SHIFTed letter key (in the colour of SGCOLOUR) when it is on;
; 0 for none. SHIFT+0 flips the case at once and gives 0. Changes X.
keychar: SUBROUTINE
        ldx     #plainkeys
        abx
        bita    #$40
        bne     .shift
        ldaa    0,x
        bsr     isletter
        bcc     .out
        ldab    CASEFLAG
        lsrb
        bcs     .out            ; upper case
        oraa    #$20
        rts
.shift: cmpb    #32
        beq     .case
        ldaa    0,x
        bsr     isletter
        bcc     .symbol
        ldaa    CASEFLAG
        lsra                    ; carry: upper case
        ldaa    0,x             ; lower-case mode: the capital
        bcc     .out
        cmpb    #26             ; blocks go by key position, the same on both models
        bhi     .out
        ldab    blocks-plainkeys-1,x
        bmi     .out            ; no block on this key
        ldaa    SGCOLOUR
        anda    #$70
        oraa    #$80
        aba
        rts
.symbol:                        ; the legends pair "1"-"9", ":;,-./" with "!"-")", "*+<=>?"
        cmpa    #$21
        blo     .out
        cmpa    #$40
        bhs     .out
        eora    #$10
        rts
.case:  com     CASEFLAG        ; SHIFT+0: upper case on or off
        clra
.out:   rts

; Carry set when A is a capital letter. Keeps A.
isletter:
        psha
        suba    #'A
        cmpa    #26
        pula
        rts
