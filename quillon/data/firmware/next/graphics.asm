; Semigraphics on the 64 x 32 grid: SET, RESET and POINT. Each text cell holds 2 x 2
; points: bit 3 top left, bit 2 top right, bit 1 bottom left, bit 0 bottom right; bits
; 4-6 its colour.

; Reads "(x, y" and gives X = the cell and B = the point's bit, also in POINTMASK (the
; ROM interface's $FB7C works them out); ?FC ERROR off the grid.
gridpoint: SUBROUTINE
        ldab    #'(
        jsr     expect
        jsr     getbyte
        cmpb    #63
        bhi     gridbad
        pshb                    ; x, where $FB7C takes it
        jsr     expectcomma
        jsr     getbyte
        cmpb    #31
        bhi     gridbad
        jmp     pointcell       ; B = y; it returns to our caller
gridbad:
        jmp     fcerr

; Reads "(x, y)": X = the cell, B = the point's bit, A = the cell's byte.
gridcell:
        bsr     gridpoint
; Reads the ")" and gives A = the byte at X; keeps B and X.
closecell:
        pshx
        pshb
        jsr     closeparen
        pulb
        pulx
        ldaa    0,x
        rts

; SET(x, y [, colour]): colour 1-8; without it (or 0) the cell keeps its colour.
set:    SUBROUTINE
        bsr     gridpoint
        ldaa    0,x
        bmi     .graphic
        ldaa    #$80            ; text gives way to an empty block
.graphic:
        oraa    POINTMASK
        pshx
        psha
        ldab    #',
        jsr     accept
        bcc     .close
        jsr     getbyte
        cmpb    #8
        bhi     gridbad
        tstb
        beq     .close
        decb
        ldaa    #16
        mul                     ; B = 16 x (colour - 1)
        pula
        anda    #$8F
        aba
        psha
.close: pulb
        pulx
        bsr     closecell
        stab    0,x
        rts

; RESET(x, y)
reset:  SUBROUTINE
        bsr     gridcell
        tsta
        bmi     .graphic
        ldaa    #$80
.graphic:
        oraa    POINTMASK       ; the point's bit cleared
        eora    POINTMASK
        staa    0,x
        rts

; POINT(x, y): 0 when the point is off, its colour 1-8 when on, -1 on a text cell.
point:  SUBROUTINE
        bsr     gridcell
        tsta
        bpl     .text
        andb    0,x
        beq     .off
        lsra
        lsra
        lsra
        lsra
        anda    #7
        inca
        tab
.off:   clra
        rts
.text:  ldd     #$FFFF
        rts
