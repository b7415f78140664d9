; A space on the output, placed where the fixed entries leave room.

; Prints a space.
putspace:
        pshx
        pshb
        psha
        ldaa    #' 
        bra     putpushed
