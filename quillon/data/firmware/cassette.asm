; Cassette input. The emulator's fast-load traps expect these routines at fixed places:
; the leader finder at $FF4E, the block reader's "clear A" at $FEC4 followed by its
; 7-byte sync loop $FEC5-$FECB and the byte-reader call at $FECC, the block reader's RTS
; at $FF13 and the byte reader at $FF14-$FF21. With the traps off the same code reads the
; signal bit by bit.
;
; Bits: each starts with a rising edge; a 1 lasts about 426 cycles, a 0 about 810. A
; bit's value is known when the next rising edge arrives.

CASSFIXED       equ     $FE80   ; the first of the fixed routines
THRESHOLD       equ     620     ; cycles between a 1 bit and a 0 bit
EDGEWAIT        equ     4096    ; polls (about 60 ms) without an edge before a keyboard scan
MAXPAIRS        equ     12      ; pairs of 0 bits before a sync byte: a $3C has three, a gap a few

; The sync loop's bit (below the fixed routines, where there is room): reads it into SYNCHIST and answers for the loop, A = $78 with the
; carry clear (which the loop turns into $3C) only for a $3C right after six bits of $55,
; else A = 0: noise, or a block's data, that looks like $3C is passed over. SYNCPAIRS
; counts the 0 bits that follow a 0 since the last leader (32 alternating bits).
syncbody: SUBROUTINE
        jsr     rdbit
        ror     SYNCHIST
        ror     SYNCHIST+1
        ldab    SYNCHIST
        andb    #$C0
        beq     .pair
        cmpb    #$C0
        beq     .same
        ldab    SYNCRUN         ; one more alternating bit
        incb
        cmpb    #32
        blo     .run
        clrb                    ; a leader: what came before it does not count
        stab    SYNCPAIRS
        ldab    #32
.run:   stab    SYNCRUN
        bra     .verdict
.pair:  ldab    SYNCPAIRS
        incb
        beq     .same           ; stays at 255
        stab    SYNCPAIRS
.same:  clrb
        stab    SYNCRUN
.verdict:
        clra
        ldab    SYNCHIST
        cmpb    #$3C
        bne     .out
        ldab    SYNCHIST+1
        andb    #$FC
        cmpb    #$54
        bne     .out
        ldaa    #$78
.out:   clc
        rts

; BASIC's keyboard and the printer fill the room up to the fixed cassette routines.
        include "keyboard.asm"
        include "printer.asm"

        FILLTO  CASSFIXED

; Waits for the next rising edge of the tape input; carry set when the period that just
; ended was short (a 1). Scans the keyboard while no edge comes. Keeps A, B and X.
rdbit:  SUBROUTINE
        psha
        pshb
        pshx
        ldx     #EDGEWAIT
.high:  dex
        beq     .stillhigh
        ldaa    P2DATA
        bita    #$10
        bne     .high
.low:   dex
        beq     .stilllow
        ldaa    P2DATA
        bita    #$10
        beq     .low
        ldd     FRC
        subd    LASTEDGE
        std     HALF
        addd    LASTEDGE
        std     LASTEDGE
        ldd     HALF
        subd    #THRESHOLD
        pulx
        pulb
        pula
        rts
.stillhigh:
        jsr     tapebreak
        ldx     #EDGEWAIT
        bra     .high
.stilllow:
        jsr     tapebreak
        ldx     #EDGEWAIT
        bra     .low

        FILLTO  $FEBC           ; rdbit must end before the block reader

; Reads one block to X. BLKTYPE and BLKLEN tell what it was; carry set on a checksum
; error, or when the sync byte came so late that a block went by unread.
rdblock: SUBROUTINE
        clrb                    ; here, not in the leader finder: the traps skip that
        stab    SYNCPAIRS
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
        jsr     blockfits
        adda    CHKSUM
        staa    CHKSUM
        ldab    BLKLEN
        beq     .sum
        ldx     BLKPTR
.data:  bsr     rdbyte
        staa    0,x
        inx
        adda    CHKSUM
        staa    CHKSUM
        decb
        bne     .data
.sum:   bsr     rdbyte
        if      * > $FF0D
        err     ; the block reader outgrew its room
        endif
        ds.b    $FF0D - *, $01  ; NOPs up to the final test
        cmpa    CHKSUM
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
        ldab    #8
.bit:   jsr     rdbit
        rora
        decb
        bne     .bit
        pulx
        pulb
        if      * != $FF21
        err     ; the fast-load trap expects the byte reader's RTS at $FF21
        endif
        rts

; A keyboard scan while the tape is quiet: BREAK returns to the command loop, other
; keys wait in the type-ahead (a user types RUN while CLOAD waits for the tape).
tapebreak: SUBROUTINE
        psha
        pshb
        pshx
        jsr     tapekeys
        ldaa    #$FF            ; no column selected: tape polls are no keyboard scans
        staa    P1DATA
        pulx
        pulb
        pula
        rts

; The sync loop's bit, in reach of its BSR.
syncbit:
        jmp     syncbody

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
.next:  jsr     syncbody        ; search, other keys wait in the type-ahead; none inside
        ldab    SYNCHIST        ; a run, where it could cost an edge
        andb    #$FC
        cmpb    #$54
        beq     .found
        cmpb    #$A8
        beq     .found
        ldab    SYNCHIST
        andb    #$C0            ; the two newest bits the same: no run
        beq     .poll
        cmpb    #$C0
        beq     .poll
        bra     .next
.found: clrb                    ; 0 pairs counted from here
        stab    SYNCPAIRS
        rts

cassend:
