; A ROM that scans the keyboard the way the MC-10 ROM does and logs every keystroke.
;
; Each pass reads BREAK (P12 low), SHIFT (P17 low) and CONTROL (P10 low) on Port 2 bit 1,
; then drives one column low at a time and reads the rows at $BFFF. A pass that finds a
; matrix key different from the last pass's logs it at LOG as a sensible code (bit 7
; CONTROL, bit 6 SHIFT, bits 0..5 the key code). SHIFT+0 flips the case bit, CONTROL+0
; steps the semigraphic colour (unless NOFLIP is set); other keys are echoed on the
; screen, letters inverse while the case bit is clear, ENTER starting a new line.

        processor 6803

P1DDR   equ     $00
P1DATA  equ     $02
P2DATA  equ     $03
ROWS    equ     $BFFF
SCREEN  equ     $4000
CASEFLAG equ    $421C
SGCOLOUR equ    $4282
NOFLIP  equ     $4300           ; a test sets it: SHIFT+0 and CONTROL+0 change nothing
LOGEND  equ     $4302           ; next free byte of the log
CURSOR  equ     $4304           ; next screen cell
PREV    equ     $4306           ; what the last pass saw
MODS    equ     $4307
COLMASK equ     $4308
COLUMN  equ     $4309
ROW     equ     $430A
LOG     equ     $4400
NONE    equ     $FF

        org     $E000
start:  sei
        lds     #$4FFF
        ldaa    #$FF
        staa    P1DDR
        ldaa    #1
        staa    CASEFLAG        ; upper case
        clr     SGCOLOUR
        ldx     #LOG
        stx     LOGEND
        ldx     #SCREEN
        stx     CURSOR
        ldaa    #NONE
        staa    PREV
        ldaa    #$60
.cls    staa    0,x
        inx
        cpx     #SCREEN+512
        bne     .cls
main:   jsr     scan
        cmpa    PREV
        beq     main
        staa    PREV
        cmpa    #NONE
        beq     main
        jsr     keydown
        bra     main

; Returns in A the sensible code of the lowest pressed matrix key with the modifiers
; held, or NONE.
scan:   SUBROUTINE
        clrb
        ldaa    #$FB            ; P12: BREAK, read on every pass
        staa    P1DATA
        ldaa    P2DATA
        ldaa    #$7F            ; P17: SHIFT
        staa    P1DATA
        ldaa    P2DATA
        bita    #$02
        bne     .noshift
        orab    #$40
.noshift
        ldaa    #$FE            ; P10: CONTROL
        staa    P1DATA
        ldaa    P2DATA
        bita    #$02
        bne     .noctrl
        orab    #$80
.noctrl stab    MODS
        ldaa    #$FE
        staa    COLMASK
        clr     COLUMN
.column ldaa    COLMASK
        staa    P1DATA
        ldaa    ROWS
        coma
        anda    #$3F
        bne     .found
        sec
        rol     COLMASK
        inc     COLUMN
        ldaa    COLUMN
        cmpa    #8
        bne     .column
        ldaa    #NONE
        rts
.found  clr     ROW
.row    lsra
        bcs     .code
        inc     ROW
        bra     .row
.code   ldaa    ROW
        asla
        asla
        asla
        adda    COLUMN
        oraa    MODS
        rts

; Logs the keystroke in A and acts on it.
keydown: SUBROUTINE
        ldx     LOGEND
        staa    0,x
        inx
        stx     LOGEND
        cmpa    #$60            ; SHIFT+0
        bne     .notcase
        tst     NOFLIP
        bne     .done
        ldaa    CASEFLAG
        eora    #1
        staa    CASEFLAG
.done   rts
.notcase
        cmpa    #$A0            ; CONTROL+0
        bne     .notcolour
        tst     NOFLIP
        bne     .done
        ldaa    SGCOLOUR
        adda    #$10
        anda    #$70
        staa    SGCOLOUR
        rts
.notcolour
        bita    #$80            ; other CONTROL keys show nothing
        bne     .done
        cmpa    #30             ; ENTER
        beq     newline
        tab
        andb    #$3F
        cmpb    #48
        bhs     .done
        ldx     #plain
        bita    #$40
        beq     .look
        ldx     #shifted
.look   abx
        ldaa    0,x
        beq     .done
        cmpa    #$40
        bhs     .high
        adda    #$40            ; " ".."?" sit at $60..$7F
        bra     put
.high   cmpa    #$41
        blo     put
        ldab    CASEFLAG
        bitb    #1
        bne     put
        anda    #$3F            ; lower case shows inverse
put:    ldx     CURSOR
        staa    0,x
        inx
        cpx     #SCREEN+512
        bne     .keep
        ldx     #SCREEN
.keep   stx     CURSOR
        rts

newline: SUBROUTINE
        ldd     CURSOR
        andb    #$E0
        addd    #32
        std     CURSOR
        ldx     CURSOR
        cpx     #SCREEN+512
        bne     .done
        ldx     #SCREEN
        stx     CURSOR
.done   rts

; What each key code shows, without and with SHIFT (0: nothing).
plain:  dc.b    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 0, 0, " 0123456789:;,-./"
shifted: ds.b   33, 0
        dc.b    "!", $22, "#$%&'()*+<=>?"

        org     $FFFE
        dc.w    start
