; Tape statements (CLOAD, CSAVE, CLOADM, CSAVEM, SKIPF) and cassette output.
;
; Output: Port 2 bit 0. Each bit is a write of 0 after a high half (about 213 cycles for a
; 1, 426 for a 0), then a write of 1 after as long again; bytes go least significant bit
; first. A file is a 128-byte $55 leader, the namefile block, a second leader, the data
; blocks (at most 255 bytes each) and the end block.
;
;  A BASIC program is file type 0 holding the program as it stands in memory, from its
; first line to its end marker; the namefile's last word holds its length.

HALF1           equ     175     ; a 1's half, less the time to time and make the write
HALF0           equ     388

; As tapename, past the M of CLOADM or CSAVEM.
mtapename:
        jsr     chrget
; Reads an optional "NAME" into SEARCHNAME, blank padded; SEARCHNAME starts with 0 when
; no name (or an empty one) was given.
tapename: SUBROUTINE
        ldx     #SEARCHNAME+8
        ldd     #' *256+8       ; 8 blanks
.blank: dex
        staa    0,x
        decb
        bne     .blank
        clr     0,x
        jsr     peekch
        cmpa    #'"
        bne     .done
        jsr     frmstr          ; the literal, read as the expressions read it
        jsr     freetemp        ; B = its length, X = its text
        stx     T2
        cmpb    #8
        bls     .copy
        ldab    #8              ; names keep 8 characters
.copy:  ldx     #SEARCHNAME
        jmp     copystr
.done:  rts

; Reads a block into a scratch buffer above the program, the block limited to it, as
; rdblock does; ?OM ERROR without room. The byte before the buffer is free too.
rdscratch:
        jsr     freebytes
        subd    #256
        bcs     .full
        ldd     ARYEND
        addd    #256
        std     LOADLIMIT
        ldx     ARYEND
        inx
        jmp     rdblock
.full:  jmp     omerr

; Reads blocks until the namefile of the file asked for; NAMEBLK then holds it.
findfile: SUBROUTINE
        ldaa    #$FF            ; the first scan of the load is a full one
        staa    TAPEROWS
.next:  bsr     rdscratch
        bcs     .next           ; a damaged block: keep looking
        ldd     BLKTYPE         ; and BLKLEN: type 0, 15 bytes
        subd    #15
        bne     .next
        ldx     ARYEND          ; the byte before the block: the count copyblock takes
        ldab    #15
        stab    0,x
        ldd     #NAMEBLK
        jsr     copyblock
        tst     SEARCHNAME
        beq     found
        ldx     #NAMEBLK
.compare:
        ldaa    0,x
        cmpa    SEARCHNAME-NAMEBLK,x
        bne     .next
        inx
        cpx     #NAMEBLK+8
        bne     .compare
found:  rts

; As findfile, the file of type A; ?FM ERROR for another type.
findtype:
        psha
        bsr     findfile
        pula
        cmpa    NAMEBLK+8
        beq     found
fmerr2: jmp     fmerr

; LOADLIMIT = the last address a load may fill: the room below the caller's stack.
stacklimit:
        sts     T0
        ldd     T0
        subd    #STACKROOM-2    ; (the return address to us is no part of it)
        std     LOADLIMIT
        rts

; Reads the data blocks of a file to X onwards, up to its end block; X = the end of the
; data. A block that would pass LOADLIMIT stops the load with ?OM ERROR.
readdata: SUBROUTINE
.next:  stx     LOADEND         ; where a load cut short finds the block being read
        jsr     rdblock         ; X past its data
        bcs     .bad
        ldab    BLKTYPE
        incb
        beq     .done           ; the end block
        cmpb    #2
        beq     .next           ; a data block
.bad:   jmp     ioerr
.done:  rts

; CLOAD ["NAME"]: loads a BASIC program (CLOADM when an M follows).
cload:  SUBROUTINE
        cmpa    #'M
        beq     cloadm
        jsr     tapename
        clra                    ; a BASIC program, not machine code
        bsr     findtype
        jsr     newprogram
        inc     LOADING         ; (an error from here on leaves no program)
        bsr     stacklimit      ; the program may grow up to the stack
        ldx     TXTTAB
        bsr     readdata
        stx     LOADEND
        ldab    #6              ; zeros past the data end any line it leaves open, and
.stop:  clr     0,x             ; the program with it
        inx
        decb
        bne     .stop
        jsr     relink          ; the links rebuilt, as some tapes were saved at other
        ldd     VARTAB          ; addresses; the end marker must be part of the data
        subd    LOADEND
        bhi     .damaged
        clr     LOADING
        jsr     clearvars
        jmp     ready
.damaged:
        jsr     abandonload     ; no program, before the error message
        bra     fmerr2

; CLOADM ["NAME"] [, offset]: loads machine code at its address (plus the offset); the
; EXEC address is set from the tape. The image must end in RAM below the processor
; stack: past it lie the stack, the I/O port (a byte there changes the picture), or
; images of the first 4 KiB that would overwrite the screen and the system page.
cloadm: SUBROUTINE
        jsr     mtapename
        ldab    #',
        jsr     accept
        ldd     #0              ; (LDD keeps the carry)
        bcc     .find
        jsr     expr
.find:  std     LOADOFS
        ldaa    #2
        bsr     findtype
        ldd     NAMEBLK+11
        addd    LOADOFS
        std     EXECADDR
        bsr     stacklimit      ; the image ends below the stack
        ldd     NAMEBLK+13
        addd    LOADOFS
        std     LOADSTART
        ldx     LOADSTART
        com     LOADING         ; $FF
        jsr     readdata        ; X = the end of the data
        clr     LOADING

; X = the end of the image loaded from LOADSTART on. The program is gone when the image
; reached it; the image stays whole for EXEC.
imageplaced: SUBROUTINE
        cpx     TXTTAB
        bls     .done           ; all below the program
        ldd     LOADSTART
        subd    VARTAB
        bhi     .done           ; all above it
        inc     IMAGEOVER
.done:  rts

; The program space is the program's again after machine code was loaded over it.
ownprogram: SUBROUTINE
        tst     IMAGEOVER
        beq     .done
        clr     IMAGEOVER
        jmp     noprogram
.done:  rts

; SKIPF ["NAME"]: reads past the next file (or the one named).
skipf:  SUBROUTINE
        jsr     tapename
        jsr     findfile
.next:  jsr     rdscratch
        ldaa    BLKTYPE
        inca
        bne     .next           ; until the end block
        rts

; CSAVE ["NAME"]: saves the program (CSAVEM when an M follows).
csave:  SUBROUTINE
        cmpa    #'M
        beq     csavem
        jsr     ownprogram
        jsr     tapename
        clra
        clrb
        std     NAMEBLK+11      ; EXEC 0
        staa    NAMEBLK+8       ; type 0
        ldd     VARTAB
        subd    TXTTAB
        std     NAMEBLK+13      ; the length
        bsr     namehead
        ldx     VARTAB
        dex
        stx     SAVEEND
        ldx     TXTTAB
        bra     writedata

; CSAVEM "NAME", start, end, exec: saves memory as machine code.
csavem: SUBROUTINE
        jsr     mtapename
        bsr     commaexpr
        std     NAMEBLK+13      ; the start
        bsr     commaexpr
        std     SAVEEND
        bsr     commaexpr
        std     NAMEBLK+11
        ldaa    #2
        staa    NAMEBLK+8
        ldd     SAVEEND
        subd    NAMEBLK+13
        bcs     .bad            ; end before start
        bsr     namehead
        ldx     NAMEBLK+13
        bra     writedata
.bad:   jmp     fcerr

; D = the address after a comma.
commaexpr:
        jsr     expectcomma
        jmp     expr

; Starts a file. NAMEBLK gets the name from SEARCHNAME and no flags (the caller set the
; file type and the addresses); then the line to 1, a leader, the namefile block and a
; second leader.
namehead: SUBROUTINE
        clra
        clrb
        std     NAMEBLK+9
        ldx     #NAMEBLK
.copy:  ldaa    SEARCHNAME-NAMEBLK,x
        bne     .char
        ldaa    #'              ; no name: blanks
.char:  staa    0,x
        inx
        cpx     #NAMEBLK+8
        bne     .copy
        ldaa    #1
        staa    P2DATA
        ldd     FRC
        std     LASTOUT
        bsr     wrleader
        ldx     #NAMEBLK
        ldd     #15             ; type 0, 15 bytes
        bsr     wrblock
        ldab    #127            ; the data block's own $55 makes it 128, as the machine writes
        bra     wrleaderb

; Writes X..SAVEEND in data blocks, then the end block. The bytes left decide which block
; is the last, so a range that ends at $FFFF ends too.
writedata: SUBROUTINE
.next:  stx     BLKPTR
        ldd     SAVEEND
        subd    BLKPTR          ; bytes left - 1
        tsta
        bne     .whole
        incb                    ; the last block: 1 to 255 bytes
        beq     .whole          ; 256 left: one more whole block first
        ldaa    #1
        bsr     wrblock
        ldd     #$FF00          ; the end block
        bra     wrblock
.whole: ldd     #$01FF
        bsr     wrblock
        bra     .next

; 128 bytes of $55.
wrleader: SUBROUTINE
        ldab    #128
wrleaderb:
.byte:  ldaa    #$55
        bsr     wrbyte
        decb
        bne     .byte
        rts

; Writes a block: type A, B bytes from X (X ends past them). BREAK stops the save.
wrblock: SUBROUTINE
        pshb
        psha
        ldaa    #$55
        bsr     wrbyte
        ldaa    #$3C
        bsr     wrbyte
        clr     CHKSUM          ; the sum counts from the type on
        pula
        bsr     wrbyte
        pulb
        tba
        bsr     wrbyte
        tstb
        beq     .sum
.data:  ldaa    0,x
        inx
        bsr     wrbyte
        decb
        bne     .data
.sum:   ldaa    CHKSUM
        bsr     wrbyte
        ldaa    #$55            ; the closing $55, its last bit (a 0) by halves
        ldab    #7
        bsr     wrbits
        ldd     #HALF0
        std     HALF
        clrb
        bsr     wrhalf
        pshx                    ; a keyboard scan (see below)
        jsr     pollkeys
        pulx
        ldab    #1
        bra     wrhalf

; The keyboard scan between blocks sits in the low half of the closing $55's last bit:
; the recorder times only the high halves, and a reader sees a longer 0, as in a real
; tape's gap. Every scan reads BREAK with P12 low, which moves QuickType on, so the key
; it finds is queued, not lost; BREAK stops the save.

; Writes the byte A, least significant bit first, and adds it to CHKSUM. Keeps B and X.
wrbyte: SUBROUTINE
        pshb
        tab
        addb    CHKSUM
        stab    CHKSUM
        ldab    #8
        bsr     wrbits
        pulb
        rts

; Writes the B low bits of A, least significant first: each a write of 0 after the high
; half, then a write of 1 after the low half. Keeps X.
wrbits: SUBROUTINE
        stab    BITCNT
.bit:   lsra
        psha
        ldd     #HALF0          ; LDD keeps the carry: the bit
        bcc     .set
        ldd     #HALF1
.set:   std     HALF
        clrb
        bsr     wrhalf
        ldab    #1
        bsr     wrhalf
        pula
        dec     BITCNT
        bne     .bit
        rts

; Writes B to Port 2 once HALF cycles have passed since the last write.
wrhalf: SUBROUTINE
        pshb
.wait:  ldd     FRC
        subd    LASTOUT
        subd    HALF
        bcs     .wait
        pulb
        stab    P2DATA
        ldd     FRC
        std     LASTOUT
        rts
