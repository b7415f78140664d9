; What BASIC's keyboard scan and the ROM key poll share: the character a key types with
; or without SHIFT. (The modifier lines and the code of a key sit by the key poll.)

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
