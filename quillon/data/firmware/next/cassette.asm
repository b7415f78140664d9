; Cassette input. The emulator's fast-load traps expect these routines at fixed places:
; the leader finder at $FF4E, the block reader's "clear A" at $FEC4 followed by its
; 7-byte sync loop $FEC5-$FECB and the byte-reader call at $FECC, the block reader's RTS
; at $FF13 and the byte reader at $FF14-$FF21. With the traps off the same code reads the
; signal bit by bit.
;
; Bits: each starts with a rising edge; a 1 lasts about 426 cycles, a 0 about 810. A
; bit's value is known when the next rising edge arrives.

THRESHOLD       equ     620     ; cycles between a 1 bit and a 0 bit
EDGEWAIT        equ     4096    ; polls (about 60 ms) without an edge before a keyboard scan
MAXPAIRS        equ     12      ; pairs of 0 bits before a sync byte: a $3C has three, a gap a few
SYNCSIZE        equ     56      ; bytes of syncbit

; BASIC's keyboard and the printer fill the room up to the fixed cassette routines.
        include "keyboard.asm"
        include "printer.asm"

        FILLTO  ($FEBC - SYNCSIZE) ; the sync loop's bit ends where the block reader starts

; The sync loop's bit, in reach of its BSR: reads it into SYNCHIST and answers for the
; loop, A = $78 with the carry clear (which the loop turns into $3C) only for a $3C right
; after six bits of $55, else A = 0: noise, or a block's data, that looks like $3C is
; passed over. SYNCPAIRS counts the 0 bits that follow a 0 since the last leader (32
; alternating bits), SYNCRUN the alternating bits in a row.
syncbit: SUBROUTINE
        jsr     rdbit
        ror     SYNCHIST
        ror     SYNCHIST+1
        ldab    SYNCHIST
        aslb                    ; the newest bit to the carry, the one before to bit 7
        eorb    SYNCHIST        ; bit 7 set when they differ
        bmi     .alt
        bcs     .same           ; two 1s
        ldab    SYNCPAIRS       ; two 0s
        incb
        beq     .same           ; stays at 255
        stab    SYNCPAIRS
.same:  clrb
        bra     .run
.alt:   ldab    SYNCRUN
        incb
        cmpb    #32
        blo     .run
        clr     SYNCPAIRS       ; a leader: what came before it does not count
        ldab    #32
.run:   stab    SYNCRUN
        ldd     SYNCHIST
        andb    #$FC
        subd    #$3C54
        beq     .sync           ; the carry is clear
        clra
        rts
.sync:  ldaa    #$78
        rts
        if      * - syncbit != SYNCSIZE
        err     ; SYNCSIZE must be syncbit's size
        endif

; Reads one block to X (X ends past its data). BLKTYPE and BLKLEN tell what it was; carry
; set on a checksum error, or when the sync byte came so late that a block went by unread.
rdblock: SUBROUTINE
        clr     SYNCPAIRS       ; here, not in the leader finder: the traps skip that
        stx     BLKPTR
        jsr     findleader
        if      * != $FEC4
        err     ; the fast-load trap expects "clear A" at $FEC4
        endif
        clra
.sync:  bsr     syncbit         ; $FEC5-$FECB: bits into A until it holds the sync byte
        rora
        cmpa    #$3C
        bne     .sync
        if      * != $FECC
        err     ; the fast-load trap expects the sync loop at $FEC5-$FECB
        endif
        bsr     rdbyte          ; block type
        ldab    SYNCPAIRS       ; a leader and its gap have few 0 pairs, a block's data many
        cmpb    #MAXPAIRS
        bhi     .late
        staa    BLKTYPE
        staa    CHKSUM
        bsr     rdbyte          ; length
        staa    BLKLEN
        adda    CHKSUM
        staa    CHKSUM
        ldx     BLKPTR
        ldab    BLKLEN
        beq     .sum
        decb                    ; the block must end by LOADLIMIT, else ?OM ERROR with
        clra                    ; nothing of it stored; counted as room left, so that
        addd    BLKPTR          ; no address wraps round
        bcs     .full           ; past $FFFF
        subd    LOADLIMIT
        bhi     .full
        ldab    BLKLEN
.data:  bsr     rdbyte
        staa    0,x
        inx
        adda    CHKSUM
        staa    CHKSUM
        decb
        bne     .data
.sum:   bsr     rdbyte
        bra     .check
.full:  clr     BLKLEN          ; (a load cut short finds none of it stored)
        jmp     omerr

        FILLTO  $FF0D           ; the final test
.check: cmpa    CHKSUM
.late:  sec
        bne     .done
        clc
.done:
        if      * != $FF13
        err     ; the fast-load trap expects the block reader's RTS at $FF13
        endif
        rts

; Reads 8 bits, least significant first, into A. Keeps B and X.
rdbyte: SUBROUTINE
        if      * != $FF14
        err     ; the fast-load trap expects the byte reader at $FF14
        endif
        pshb
        pshx
        ldaa    #$80            ; a marker bit: the eighth bit shifts it out
.bit:   bsr     rdbit
        rora
        bcc     .bit
        pulx
        pulb
        nop
        nop
        if      * != $FF21
        err     ; the fast-load trap expects the byte reader's RTS at $FF21
        endif
        rts

; Waits for the next rising edge of the tape input; carry set when the period that just
; ended was short (a 1). Scans the keyboard while no edge comes: BREAK returns to the
; command loop, other keys wait in the type-ahead (a user types RUN while CLOAD waits for
; the tape). Keeps A.
rdbit:  SUBROUTINE
        psha
        clrb                    ; the input low first, then high
.edge:  ldx     #EDGEWAIT
.poll:  dex
        beq     .quiet
        ldaa    P2DATA
        anda    #$10
        cba
        bne     .poll
        eorb    #$10
        bne     .edge
        ldd     FRC
        pshb
        psha
        subd    LASTEDGE
        subd    #THRESHOLD
        pulx
        stx     LASTEDGE
        pula
        rts
.quiet: pshb
        jsr     tapekeys
        ldaa    #$FF            ; no column selected: tape polls are no keyboard scans
        staa    P1DATA
        pulb
        bra     .edge

        FILLTO  $FF4E           ; the code before the leader finder must end here

; Returns once the last six bits read alternate: the $55 that opens every block gives
; eight, and a recording's gap before it gives noise, so the run cannot be asked to be
; longer. Returning early (in a gap, or in the $55 that closes the block before) is
; harmless: the sync loop still waits for a $3C after a $55.
findleader: SUBROUTINE
        if      * != $FF4E
        err     ; the fast-load trap expects the leader finder at $FF4E
        endif
.poll:  jsr     tapekeys        ; a keyboard scan whenever a run breaks: BREAK stops the
.next:  jsr     syncbit         ; search, other keys wait in the type-ahead; none inside
        ldab    SYNCRUN         ; a run, where it could cost an edge
        beq     .poll           ; the two newest bits the same: no run
        cmpb    #5
        blo     .next
        clr     SYNCPAIRS       ; 0 pairs counted from here
        rts

cassend:
