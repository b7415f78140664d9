; SOUND pitch, duration: the interface's tone, as the machine plays it.

; SOUND pitch (1-255, higher is higher), duration (1-255 wraps of the counter).
sound:  SUBROUTINE
        jsr     getbyte
        tstb
        beq     .bad
        pshb
        jsr     expectcomma
        jsr     getbyte
        tstb
        beq     .bad
        pula
        jmp     tone
.bad:   jmp     fcerr
