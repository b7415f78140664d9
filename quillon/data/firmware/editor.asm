; The line editor: reads one line from the keyboard into LINEBUF.

; Reads a line, echoing it; the left arrow deletes a character, line delete the whole
; line, ENTER ends it. LINEBUF holds the text, 0-terminated. Carry set when BREAK was
; pressed (the line is then empty).
getline: SUBROUTINE
        clrb
.next:  pshb
        jsr     getkey
        pulb
        cmpa    #3
        beq     .break
        cmpa    #13
        beq     .enter
        cmpa    #8
        beq     .rubout
        cmpa    #$15
        beq     .kill
        cmpb    #MAXLINE
        bhs     .next           ; full: only editing keys count
        ldx     #LINEBUF
        abx
        staa    0,x
        incb
        jsr     putch
        bra     .next
.rubout:                        ; line delete: rubouts until the line is empty
.kill:  tstb
        beq     .next
        decb
        psha
        ldaa    #8
        jsr     putch
        pula
        cmpa    #$15
        beq     .kill
        bra     .next
.break: clrb                    ; the line empty
        bsr     .enter
        sec
        rts
.enter: ldx     #LINEBUF
        abx
        clr     0,x
        ldaa    #13
        jsr     putch
        clc
        rts
