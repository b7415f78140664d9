; A space on the output, placed where the fixed entries leave room.

; Prints a space.
putspace:
        psha
        ldaa    #' 
        jsr     putch
        pula
        rts
