; The floating-point package in RAM for FloatTest: the test sets FAC/ARG through fload
; and aload, calls a routine by its address from the symbol file with a return address
; on the stack, and reads the result back through fstore and FBUFFR.

        processor 6803

TXTPTR  equ     $80

        org     $5000
        include "fp.asm"
        include "fpfunc.asm"

; fin as the interpreter calls it: A and the flags from chrgot.
tfin:   jsr     chrgot
        jmp     fin

; The text scanner with the interpreter's contract: chrget steps past the current
; character, chrgot stays; both skip blanks and return A = the character, X = TXTPTR,
; Z at the end of a statement (0 or ':'), C for a digit.
chrget: ldx     TXTPTR
        inx
        bra     chr1
chrgot: ldx     TXTPTR
chr1:   ldaa    0,x
        cmpa    #' 
        bne     chr2
        inx
        bra     chr1
chr2:   stx     TXTPTR
        cmpa    #':
        bhs     chr3
        suba    #'0
        suba    #-'0
chr3:   rts

; The interpreter's pushfac, which the functions keep their temporaries with: the packed
; FAC to 5 new bytes under the return address, X = their address.
pushfac:
        pulx
        des
        des
        des
        des
        des
        pshx
        tsx
        inx
        inx
        jmp     fstore

; The interpreter's error entry: the test stops here and reads B.
error:  bra     error

; Where a called routine returns to.
done:   bra     done
